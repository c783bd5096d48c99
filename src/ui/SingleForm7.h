#pragma once

#include "ui/GlobalForm7.h"

class QAction;
class QMenu;
class QToolButton;

namespace mirvo::ui {

// Base of the module's ordinary windows: adds the "Sair" button and the window's pop-up menu.
class TCF_Single_Form7 : public TCF_Global_Form7
{
    Q_OBJECT

public:
    explicit TCF_Single_Form7(QWidget* parent = nullptr);

    // Closes the window.
    virtual void B_SairClick();
    // Runs B_Sair's click, so a descendant's own handler of the button is followed by the menu too.
    void Sair1Click();
    // Shows "Localizar" and "Limpar Filtro" only when the window has a search-filter component.
    // Runs when the window is built; descendants with their own creation steps call it first.
    virtual void FormCreate();
    // Whether the window contains a search-filter component. None exists in this module.
    virtual bool LocalizaFiltro();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

    QToolButton* B_Sair;
    QMenu* Main_PopupMenu;
    QAction* Localizar;
    QAction* LimparFiltro;
    QAction* Sair1;
};

} // namespace mirvo::ui
