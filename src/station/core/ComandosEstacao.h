#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <Qt>
#include <optional>
#include <vector>

namespace mirvo::db {
class CachedDataSet;
}

namespace mirvo::station {

class NucleoEstacao;

// The station's commands, from function keys and from command codes.
enum class Passo
{
    Nenhum,
    BotaoPorta,
    UltimaEtiqueta,
    EtiquetaBranco,
    SegundaVia,
    AlternaManual,
    AlternaImpressao,
    Grava,
    Especie,
    Destino,
    TipificacaoCarcaca,
    Qualidade,
    Idade,
    Endereco,
    FocoCracha,
    DataAbate,
    FocoBanda,       // F12
    FocoOcorrencia,  // Alt+F12: the band chooser, then the occurrence chooser
    Ajuda,           // F1: the keys and codes
    PreviaEtiquetas, // Ctrl+P: the last half's labels as they would print
};

// What the window's elements allow at the moment of a command.
struct EstadoComandos
{
    bool manualHabilitado = true;
    bool impressaoHabilitada = true;
    bool gravaHabilitado = true;
    bool especieFocavel = true;
    bool especieAberta = false; // species chooser visible with automatic printing off
    bool painelIdade = false;
    bool painelOcorrencias = false;
    bool modoExclusao = false;
    bool bandaFocavel = false;
    bool ocorrenciaFocavel = false;
    bool crachaFocavel = true;
};

// One command of the station as the operator knows it: its function key, its code (positions 2 onward of a
// command code from a reader or typed after "X"), and what it does. The key handler and the first stage of
// command codes read this table, and F1 shows it, so the help cannot drift from what the keys do.
struct DefinicaoComando
{
    Passo passo = Passo::Nenhum;
    int tecla = 0;                                        // Qt::Key; 0: no key
    Qt::KeyboardModifiers modificadores = Qt::NoModifier; // held with the key; others may be held too
    QString nomeTecla;                                    // as the help shows it ("Alt+F12")
    QString codigo;                                       // first-stage code; empty: none
    QString descricao;
};
// In the order the first stage tests the codes.
const std::vector<DefinicaoComando>& comandosEstacao();

// A function key: the command it gives, or nothing (the key then goes on to the focused element).
Passo passoDaTecla(int tecla, Qt::KeyboardModifiers modificadores, const EstadoComandos& estado,
                   const NucleoEstacao& nucleo);

// The first stage of a command code (upper case, position 1 the prefix): the command and the code as that
// stage leaves it.
struct PrimeiraEtapa
{
    Passo passo = Passo::Nenhum;
    QString codigo;
};
PrimeiraEtapa primeiraEtapa(const QString& codigo, const EstadoComandos& estado, const NucleoEstacao& nucleo);

// The second stage, always run with the code the first left.
struct SegundaEtapa
{
    enum class Acao
    {
        Nenhuma,
        AtivaExclusao,
        DesativaExclusao,
        FocoBanda,          // valor: the band to select
        AdicionaOcorrencia, // valor: the occurrence code
        FocoCracha,
        SelecionaPorChave, // valor: the key typed
    };
    Acao acao = Acao::Nenhuma;
    QString valor;
};
SegundaEtapa segundaEtapa(const QString& codigo, const EstadoComandos& estado);

// The window's key-press collector of command codes (vCodigoBarraUSB).
struct TeclaColetada
{
    bool consumida = false;
    std::optional<QString> comando; // a complete command code, upper case
    bool focaCracha = false;        // a digit typed elsewhere moves to the badge field
};
TeclaColetada coletaTecla(QString& coletor, QChar caractere, bool enter);

// The badge field's character filter: the character to take (upper case), or nothing.
std::optional<QChar> filtraTeclaCracha(QChar caractere, bool coletandoComando);

// Points a lookup list at the first row whose key begins with the code (without case); the current row
// stays when none does. True when a row matched.
bool selecionaPorChave(db::CachedDataSet& lista, const QString& campoChave, const QString& codigo);

// The typing-reader timer's tick: whether the badge field is wiped and whether the timer stops.
struct TickLeitorTeclado
{
    bool limpaCampo = false;
    bool para = false;
};
TickLeitorTeclado tickLeitorTeclado(bool manual, const NucleoEstacao& nucleo);

// The slaughter date typed in the date dialog: the date, the server's when it is not one, nothing for an
// empty answer.
std::optional<QDateTime> dataAbateDigitada(const QString& resposta, NucleoEstacao& nucleo);

// The species lock of the save flow: false (after the message) when a band of the record is classified
// with another species.
bool ValidaTrocaEspecie(NucleoEstacao& nucleo, const QVariant& novaEspecie, const QVariant& registro);

} // namespace mirvo::station
