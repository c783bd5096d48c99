#pragma once

#include "host/ParametrizacaoPeriferico.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace mirvo::station {

// Every question the station asks of the plant's parameter rows, answered in one place: the company
// parameters (Q_Parametros), the production line (Q_LinhaProducao), the suite configuration and the
// workstation's device row. A value, read once at start-up; a company without the parameter row answers as
// if every column were 0 or empty.
class ParametrosEstacao
{
public:
    struct Fontes
    {
        QVariantMap parametros;      // the Q_Parametros row by upper-case column; empty without a row
        QVariant planoArmazenagem;   // UTILIZA_PLANO_ARMAZENAGEM of Q_LinhaProducao; null without a row
        QVariant tipoSequenciaAbate; // configuration "TIPO_SEQUENCIA_ABATE"
        QVariant codigoPaisEmpresa;  // configuration "codigo_pais_empresa"
        host::TParametrizacaoPeriferico periferico;
    };

    ParametrosEstacao() = default;
    explicit ParametrosEstacao(Fontes fontes);

    // ---- Identification
    bool identificaPorCracha() const; // method "C": the whole code is the badge, band always "AB"
    // UTILIZA_DESCLASSIFICACAO_BANDA: 1 halves one by one, 0 whole carcasses; any other value refuses
    // neither form of code.
    bool classificaBandas() const;
    bool classificaCarcacasInteiras() const;
    bool validaOrdemBandas() const; // band B only after band A of the same sequence
    bool PermiteEscolherGenero() const;
    bool informaGeneroPrimeiroPonto() const;
    // CONFIRMAR_GENERO_CLAS_FINAL: 1 the operator confirms the gender and presses F9; 0 the identification
    // saves by itself and the typing reader's tick wipes the badge field. Other values do neither.
    bool confirmaGenero() const;
    bool semConfirmacaoGenero() const;
    // The save's species lock: the gender given at the first point (any value but 0) and confirmed here.
    bool travaEspecie() const;
    // UTILIZA_CLASS_AUTO_CARCACA: 0 quality by hand, 1 stored on the record, 2 grading service.
    int modoQualidadeAutomatica() const;
    bool qualidadeManual() const;

    // ---- Window
    bool informaIdade() const;
    bool usaEnderecamento() const;    // addressing here, and no storage plan on the production line
    bool usaPlanoArmazenagem() const; // the production line of the date stores by its plan
    bool listaClassificados() const;
    bool apontaOcorrencias() const;
    bool solicitaSenhaManual() const;
    bool mantemFoco() const;
    bool resumoLotes() const;

    // ---- Labels
    QVariant layoutEtiqueta() const;
    int quantidadeEtiquetas() const;
    bool etiquetasSimultaneas() const;
    // The pieces printer 1 or 2 prints with simultaneous labels: "1,2,3" or part of it.
    QString pecasImpressora(int impressora) const;

    // ---- Configuration
    bool tipoSequenciaInformado() const;
    bool sequenciaPorEmpresa() const;

    // ---- Workstation
    const host::TParametrizacaoPeriferico& periferico() const { return fontes_.periferico; }
    bool terminalDIF() const;
    int classificadoDif() const { return terminalDIF() ? 1 : 0; }
    bool terminalSemPortaSerial() const;
    bool somenteLeituraManual() const; // the serial-less terminal's badge field message
    bool leitorSerial() const;
    bool leitorTeclado() const;

    // A company parameter as read, for the rules that take the value itself.
    QVariant valor(const QString& coluna) const;
    int inteiro(const QString& coluna) const;

private:
    Fontes fontes_;
};

} // namespace mirvo::station
