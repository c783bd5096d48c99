#pragma once

#include <QByteArray>
#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace mirvo::db {
class Connection;
}

// The slaughter line as the station's serial reader sees it: the halves of today's carcasses passing one
// after the other, each read as a barcode packet, with the odd misread and the odd label read twice.
namespace mirvo::demo {

// One half (band "A" or "B") or a whole carcass ("AB") waiting for its final classification.
struct MeiaCarcaca
{
    QString cracha; // the four characters the label carries
    int sequencia = 0;
    qint64 idLote = 0;
    QString banda;
};

// The halves of the company's slaughter date not yet classified, in slaughter order; a band-wise plant
// passes band A then band B of each carcass.
std::vector<MeiaCarcaca> carcacasPendentes(db::Connection& conexao, qint64 empresa, const QDate& dataAbate,
                                           bool porBanda);
// Every badge of the company's slaughter date, classified or not (a misread must name none of them).
QSet<QString> crachasDoDia(db::Connection& conexao, qint64 empresa, const QDate& dataAbate);

// The label's barcode as the reader sends it: badge, date as ddMMyyyy, the band letter of a half, CR.
QByteArray pacoteCracha(const QString& cracha, const QDate& dataAbate, const QString& banda);
// A command code (a function key's code and the key it searches a chooser by) as a serial packet: the
// reader's packets reach the command interpreter only when the first character the badge filter keeps is a
// letter, so the prefix is "A" where a typing reader types "X".
QByteArray pacoteComando(const QString& codigo, const QString& chave = {});
// The save code.
QByteArray pacoteGrava();

struct OpcoesLinha
{
    int falhas = 5;             // percent of halves preceded by a misread, and of reads repeated
    quint32 semente = 1;        // the same seed, the same line
    bool salvaNaLeitura = true; // the station saves on the read (automatic printing, no gender check)
};

// One packet of the line and what it stands for.
struct EnvioLinha
{
    enum class Tipo
    {
        Leitura,  // a half read as it should be
        Falha,    // a garbled read: a badge of nobody
        Repetida, // the previous half's label read again
    };
    Tipo tipo = Tipo::Leitura;
    MeiaCarcaca carcaca;
    QList<QByteArray> pacotes;
};

// What the line sends, in order: every pending half once, misreads and repeats drawn from the seed.
std::vector<EnvioLinha> planoLinha(const std::vector<MeiaCarcaca>& pendentes, const QDate& dataAbate,
                                   const QSet<QString>& crachasExistentes, const OpcoesLinha& opcoes);

// The line printed for a send ("0013 A  001317122026A  lida").
QString descricaoEnvio(const EnvioLinha& envio);

} // namespace mirvo::demo
