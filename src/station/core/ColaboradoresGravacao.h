#pragma once

#include "station/core/MotivoDesclassificacao.h"
#include "station/core/PosGravacao.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace mirvo::station {

// The address rules the save runs before its transaction; each shows its own message before answering false.
class RegrasEnderecoGravacao
{
public:
    virtual ~RegrasEnderecoGravacao() = default;
    virtual bool F_ValidaEnderecamentoBloqueado(const QVariant& endereco) = 0;
    virtual bool ValidaCapacidadeEndereco(const QVariant& endereco) = 0;
    virtual bool F_ValidaEndereco(const QVariant& endereco, const QVariant& especie) = 0;
};

// The half a committed save prints: its own badge, band and slaughter day, whatever the window shows by then.
struct EtiquetaGravada
{
    QString cracha;
    QString banda;
    QDate dataAbate;
};

class ImpressaoGravacao
{
public:
    virtual ~ImpressaoGravacao() = default;
    // The labels of a committed save, where the plant prints them there; false when the layout check
    // refused (it has said why).
    virtual bool ImprimeGravacao(const EtiquetaGravada& etiqueta) = 0;
};

class RelatoriosGravacao
{
public:
    virtual ~RelatoriosGravacao() = default;
    // The save's traceability reports into the pending queue, inside the save's transaction; how many.
    virtual int IncluiGravacao(const QString& banda, const QVariant& registro, const QVariant& lote) = 0;
    // After the commit: the sender may deliver them.
    virtual void AvisaGravacao(int quantos) = 0;
};

class EscolhaMotivoGravacao
{
public:
    virtual ~EscolhaMotivoGravacao() = default;
    // The reason dialog for a confirmed disqualification; nothing when the operator gave up.
    virtual std::optional<MotivosEscolhidos> EscolheMotivos(const PerguntaDestino& pergunta) = 0;
};

// Everything the save hands work to; all of it required.
struct ColaboradoresGravacao
{
    RegrasEnderecoGravacao& endereco;
    ImpressaoGravacao& impressao;
    RelatoriosGravacao& relatorios;
    EscolhaMotivoGravacao& motivo;
};

} // namespace mirvo::station
