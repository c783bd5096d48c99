#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace mirvo::station {

class NucleoEstacao;

// A badge code as the reader or the badge field gave it.
struct CodigoLido
{
    QString codigo;       // the digits and the letters "A" and "B" of the packet, in order
    bool comando = false; // the first kept character is a letter: a command for the interpreter
    QString cracha;       // badge number (positions 1 to 4), or the whole code with method "C"
    QString dataTexto;    // day/month/year of the label, or the slaughter date shown with method "C"
    QString banda;        // "A", "B" or "AB"
};

// The band of a composite code: position 13 "A" or "B", anything else (or nothing) the whole carcass.
QString bandaDoCodigo(const QString& codigo);
// A serial packet read with the plant's identification method.
CodigoLido interpretaPacote(const QString& pacote, bool porCracha, const QString& dataCampo);
// A typed badge for the record query: the number written with four digits, zeros in front; a text that is
// not a number fails with the conversion error.
QString crachaComQuatroDigitos(const QString& cracha);

// What the window shows and does after an identification.
struct ResultadoIdentificacao
{
    enum class Foco
    {
        Nenhum,
        Cracha,
        Especie,
    };
    std::optional<QString> comando;     // a command code for the interpreter
    std::optional<QString> campoCracha; // new text of the badge field
    bool registroEncontrado = false;
    Foco foco = Foco::Nenhum;
    bool grava = false; // run the save-and-print flow
};

// What the window knows when an identification starts.
struct ContextoIdentificacao
{
    bool campoCrachaComFoco = true;
    bool impressaoAutomatica = true;
    QDate dataAbate;
    QString textoDataAbate;       // the slaughter-date field as shown (dd/MM/yyyy)
    bool enderecoExibido = false; // the address display is visible and not empty
};

// The automatic-grading service of a band; the integration fills it in.
class ServicoQualidadeAutomatica
{
public:
    virtual ~ServicoQualidadeAutomatica() = default;
    virtual void ConsultaQualidadeAutomatica(const QString& sequencia, int banda, const QDate& dataAbate) = 0;
};

// Finding the slaughter record of a badge: from a serial packet or from the badge field, with the species
// and quality steps that follow and the band-order check of the save flow.
class IdentificacaoCarcaca
{
public:
    explicit IdentificacaoCarcaca(NucleoEstacao& nucleo);

    void setServicoQualidade(ServicoQualidadeAutomatica* servico) { servico_ = servico; }

    // A six-character badge ("1" species, "2" destination, "3" quality, "4" carcass typification) moves that
    // chooser's list to the row of its last four digits, or says why it cannot.
    ResultadoIdentificacao DataPacketLeitorPacket(const QString& pacote,
                                                  const ContextoIdentificacao& contexto);
    ResultadoIdentificacao ProcessaCrachaDigitado(const QString& textoCampo,
                                                  const ContextoIdentificacao& contexto);

    // Opens cds_Registro on the unclassified band of a badge; true when a record was found.
    bool AbreRegistro(const QString& cracha, const QDate& dataAbate, const QString& banda);
    void AtualizaListaEspecies();
    // Species and age ranges from the record when the gender was given at the first point and is
    // confirmed here.
    void RecarregaEspecieDoRegistro();
    void AplicaQualidadeAutomatica(const QString& textoCampo, const QDate& dataAbate);
    // Fails with the operator's text when a band is read out of order.
    void ValidaOrdemBandas(const QDate& dataAbate);
    bool PermiteDigitacaoManual(const QString& usuario);

private:
    void aposAbrir(const QString& textoCampo, const QDate& dataAbate);

    NucleoEstacao& nucleo_;
    ServicoQualidadeAutomatica* servico_ = nullptr;
};

} // namespace mirvo::station
