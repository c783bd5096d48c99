/*
 * Adds a bold Sair tool button and a right-click menu to the base window; the menu's actions also
 * work as window shortcuts. Sair1 re-emits the button's clicked signal, so every handler connected
 * to the button runs. FormCreate, called at the end of the constructor, hides the search entries
 * unless LocalizaFiltro reports a filter.
 */
#include "ui/SingleForm7.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace mirvo::ui {

TCF_Single_Form7::TCF_Single_Form7(QWidget* parent) : TCF_Global_Form7(parent)
{
    setWindowTitle(QStringLiteral("<coloque um título aqui>"));

    B_Sair = new QToolButton(ToolBar1);
    B_Sair->setObjectName(QStringLiteral("B_Sair"));
    B_Sair->setText(QStringLiteral("&Sair"));
    B_Sair->setToolTip(QStringLiteral("Fechar a janela"));
    B_Sair->setAutoRaise(true);
    B_Sair->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    B_Sair->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    B_Sair->setFixedSize(65, 26);
    QFont font = B_Sair->font();
    font.setBold(true);
    B_Sair->setFont(font);
    QPalette palette = B_Sair->palette();
    palette.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    B_Sair->setPalette(palette);
    ToolBar1->addWidget(B_Sair);
    // The lambda makes a virtual call, so a descendant's B_SairClick is the one that runs.
    connect(B_Sair, &QToolButton::clicked, this, [this] { B_SairClick(); });

    Main_PopupMenu = new QMenu(this);
    Main_PopupMenu->setObjectName(QStringLiteral("Main_PopupMenu"));
    Localizar = Main_PopupMenu->addAction(QStringLiteral("Localizar"));
    Localizar->setObjectName(QStringLiteral("Localizar"));
    Localizar->setShortcut(QKeySequence(Qt::Key_F9));
    LimparFiltro = Main_PopupMenu->addAction(QStringLiteral("Limpar Filtro"));
    LimparFiltro->setObjectName(QStringLiteral("LimparFiltro"));
    LimparFiltro->setShortcut(QKeySequence(Qt::Key_F10));
    Main_PopupMenu->addSeparator();
    Sair1 = Main_PopupMenu->addAction(QStringLiteral("&Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    // The menu entry goes through Sair1Click rather than straight to close, so it follows whatever
    // handlers the button has.
    connect(Sair1, &QAction::triggered, this, [this] { Sair1Click(); });
    // The menu's shortcuts work while the menu is closed.
    addActions({Localizar, LimparFiltro, Sair1});

    // The qualified call runs this class's FormCreate; during construction a descendant's override
    // would not be reached anyway.
    TCF_Single_Form7::FormCreate();
}

void TCF_Single_Form7::B_SairClick()
{
    // close() sends the normal close event, so a window that ignores that event stays open.
    close();
}

void TCF_Single_Form7::Sair1Click()
{
    // Whatever handles the button's click, also while it is disabled.
    Q_EMIT B_Sair->clicked(false);
}

void TCF_Single_Form7::FormCreate()
{
    const bool filter = LocalizaFiltro();
    Localizar->setVisible(filter);
    LimparFiltro->setVisible(filter);
}

bool TCF_Single_Form7::LocalizaFiltro()
{
    // Returning false hides Localizar and LimparFiltro in every window that does not override
    // this.
    return false;
}

void TCF_Single_Form7::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu opens at the pointer's screen position; accepting the event keeps it from going on
    // to the parent.
    Main_PopupMenu->popup(event->globalPos());
    event->accept();
}

} // namespace mirvo::ui
