#pragma once

#include "labels/ArquivosGrf.h"
#include "ui/SingleForm7.h"

#include <vector>

class QPlainTextEdit;
class QTableWidget;

namespace mirvo::db {
class Connection;
}

namespace mirvo::labels {

// "Selecionar Arquivos": the files of the chosen packages, sent one by one to the port with a log line each.
class TF_ImpressaoGRF7_Enviar : public ui::TCF_Single_Form7
{
    Q_OBJECT

public:
    TF_ImpressaoGRF7_Enviar(db::Connection& connection, const PrinterPortMap& ports,
                            std::vector<ArquivoGrf> arquivos, QWidget* parent = nullptr);

    QString sPorta;
    const std::vector<ArquivoGrf>& arquivos() const { return arquivos_; }

    void btnConfirmarClick();

private:
    void mostraArquivos();
    void mostraArquivo(size_t indice);

    db::Connection& connection_;
    const PrinterPortMap& ports_;
    std::vector<ArquivoGrf> arquivos_;
    bool preenchendo_ = false;
    QToolButton* btnConfirmar;
    QTableWidget* grid;
    QPlainTextEdit* Memo1;
};

} // namespace mirvo::labels
