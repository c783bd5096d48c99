#pragma once

#include "labels/PrinterPortMap.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace mirvo::db {
class Connection;
}
namespace mirvo::host {
class OperatorInteraction;
}

namespace mirvo::labels {

// A package of GRF graphics as the package grid holds it; the mark lives only in this list.
struct PacoteGrf
{
    QVariant id;
    QString descricao;
    int selecionado = 0;
};

// A layout in use (IN-list key 99).
struct LayoutGrf
{
    QVariant id;
    QString descricao;
};

// A file of the chosen packages as the send grid holds it; mark and status live only in this list.
struct ArquivoGrf
{
    int selecionado = 1;
    QVariant id;
    QString nome;
    QString status;
    QString pacote;
};

// Every package, unticked (Q_Grf).
std::vector<PacoteGrf> lePacotesGrf(db::Connection& connection);
// The layouts listed under key 99 (Q_Layout).
std::vector<LayoutGrf> leLayoutsGrf(db::Connection& connection);
// The packages those layouts need, by number (Q_ExpGRF).
std::vector<QVariant> lePacotesDosLayouts(db::Connection& connection);
// Ticks the packages the layouts need: both lists are sorted by package number and walked together, as
// many steps as there are packages.
void PreSelecionaPacotes(std::vector<PacoteGrf>& pacotes, const std::vector<QVariant>& vinculados);
// The files of the packages listed under key 1, all ticked, status blank (Q_GrfItem).
std::vector<ArquivoGrf> leArquivosGrf(db::Connection& connection);

// "&Arquivos": the chosen packages go under IN-list key 1 and their files are read. Nothing, after its
// message, when the port file does not exist yet or the chosen packages have no file.
struct ArquivosEscolhidos
{
    QString porta;
    std::vector<ArquivoGrf> arquivos;
};
std::optional<ArquivosEscolhidos> EscolheArquivosGrf(db::Connection& connection,
                                                     host::OperatorInteraction& operador,
                                                     const std::vector<PacoteGrf>& pacotes,
                                                     const QString& arquivoPorta);

// Called once a file's memo lines and status are set, before the next file goes: the index of its row and
// its lines.
using ArquivoGrfEnviado = std::function<void(size_t indice, const QStringList& linhas)>;

// "&Enviar": each ticked file, in order, to the port by the GRF rules, one log row each in a unit of its own;
// a file sent is unticked. The memo receives one line per file. Returns the failures; the final box is
// shown. The connection must have no transaction open: each log row commits.
int EnviaArquivosGrf(db::Connection& connection, const PrinterPortMap& ports,
                     host::OperatorInteraction& operador, const QString& porta,
                     std::vector<ArquivoGrf>& arquivos, QStringList& memo,
                     const ArquivoGrfEnviado& enviado = {});

} // namespace mirvo::labels
