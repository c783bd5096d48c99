#pragma once

#include "station/core/MotivoDesclassificacao.h"
#include "ui/SingleForm7.h"

#include <QComboBox>
#include <functional>

class QStandardItemModel;
class QToolButton;

namespace mirvo::station {

// A drop-down list of reasons with tick boxes: descriptions while dropped down, abbreviations when closed;
// the ticks follow positions.
class TListaMotivos : public QComboBox
{
    Q_OBJECT

public:
    explicit TListaMotivos(QWidget* parent = nullptr);

    void defineMotivos(const std::vector<MotivoOferecido>& motivos);
    QList<int> marcados() const;
    void marca(int posicao, bool marcado);
    void showPopup() override;
    void hidePopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void reconstroi(bool descricoes);

    QStandardItemModel* modelo_;
    std::vector<MotivoOferecido> motivos_;
};

// "Motivo de Desclassificação": the operator ticks the reasons of a disqualification; OK checks that they
// disqualify a side stored at the address, and the save writes them.
class TF_ClassificacaoFinalMotivo : public ui::TCF_Single_Form7
{
    Q_OBJECT

public:
    TF_ClassificacaoFinalMotivo(NucleoEstacao& nucleo, double vPrioridade, const QString& vSiglaDestino,
                                ContextoMotivo contexto, QWidget* parent = nullptr);

    bool vOK() const { return motivo_.vOK; }
    // The reasons chosen, written by the save under its locks.
    const MotivosEscolhidos& escolhidos() const { return motivo_.escolhidos(); }
    void btnOkClick();

private:
    MotivoDesclassificacao motivo_;
    ContextoMotivo contexto_;
    NucleoEstacao& nucleo_;
    TListaMotivos* dblkDesclassificacao;
    QToolButton* btnOk;
};

} // namespace mirvo::station
