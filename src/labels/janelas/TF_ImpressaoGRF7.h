/*
 * Declares the GRF label window, which keeps the connection, a reference to the caller's port map,
 * the port file path and the ticked package list it shows.
 */
#pragma once

#include "labels/ArquivosGrf.h"
#include "ui/SingleForm7.h"

#include <vector>

class QTabWidget;
class QTableWidget;

namespace mirvo::db {
class Connection;
}

namespace mirvo::labels {

// "Impressão Etiquetas GRF": the packages, those the layouts in use need ticked, and the way to their files.
class TF_ImpressaoGRF7 : public ui::TCF_Single_Form7
{
    Q_OBJECT

public:
    // The port map is held by reference, so it must outlive this window and any send window it
    // opens.
    TF_ImpressaoGRF7(db::Connection& connection, const PrinterPortMap& ports, QString arquivoPorta,
                     QWidget* parent = nullptr);

    // Packages with their current ticks, readable after the window closes.
    const std::vector<PacoteGrf>& pacotes() const { return pacotes_; }

    void btnConfirmarClick();
    void btnPortaClick();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    void B_SairClick() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void mostraPacotes();

    db::Connection& connection_;
    const PrinterPortMap& ports_;
    QString arquivoPorta_;
    std::vector<PacoteGrf> pacotes_;
    // True while mostraPacotes repaints, so the grid's itemChanged handler ignores those changes.
    bool preenchendo_ = false;
    QToolButton* btnConfirmar;
    QToolButton* btnPorta;
    QTabWidget* paginas_;
    QTableWidget* gridPacotes;
    QTableWidget* gridLayouts;
};

} // namespace mirvo::labels
