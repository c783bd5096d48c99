/*
 * Builds the common dialog: a fixed-height white strip, laid out by hand, above a client area that
 * fills the rest. An application-wide event filter sees each key press aimed at this window's
 * focused widget before the widget does. It turns Return and Enter into a carriage-return
 * character for FormKeyPress, which descendants can override, and a key set to null there is
 * consumed. The dialog's own Escape and Enter handling is switched off. On first show the window
 * gets a fixed size and is centred.
 */
#include "ui/GlobalForm7.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace mirvo::ui {

namespace {

// This is the character FormKeyPress receives for Return and Enter, whatever text the key event
// carries.
const QChar kEnter(13);

// The tool bar strip: a 5-pixel spacer on top, the tool bar below it and a bevel along the bottom edge.
class ToolBarStrip : public QFrame
{
public:
    using QFrame::QFrame;
    QWidget* top = nullptr;
    QWidget* bar = nullptr;
    QWidget* bevel = nullptr;

protected:
    // The three parts are placed on every resize, so they must be assigned before the first
    // resize. With a 37-pixel strip the bevel covers rows 34 to 36 and the bar rows 5 to 34, so
    // raise keeps the overlapping bevel on top.
    void resizeEvent(QResizeEvent* event) override
    {
        QFrame::resizeEvent(event);
        top->setGeometry(0, 0, width(), 5);
        bar->setGeometry(0, 5, width(), 30);
        bevel->setGeometry(0, height() - 3, width(), 3);
        bevel->raise();
    }
};

void paintWhite(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    widget->setPalette(palette);
    // Without auto-fill, the palette's white Window colour would not be painted behind the widget.
    widget->setAutoFillBackground(true);
}

} // namespace

TCF_Global_Form7::TCF_Global_Form7(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setSizeGripEnabled(false);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);

    auto* strip = new ToolBarStrip(this);
    Panel_ToolBar = strip;
    Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    // The 37 pixels are 5 of spacer and 30 of tool bar, with the 3-pixel bevel drawn over the
    // bottom.
    Panel_ToolBar->setFixedHeight(37);
    Panel_ToolBar->setFrameShape(QFrame::NoFrame);
    paintWhite(Panel_ToolBar);

    Panel_TopToolBar = new QFrame(Panel_ToolBar);
    Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
    paintWhite(Panel_TopToolBar);

    ToolBar1 = new QToolBar(Panel_ToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(12, 12));
    ToolBar1->setStyleSheet(QStringLiteral("QToolBar { background: white; border: 0px; spacing: 0px; }"));

    Template_Separator1 = new QWidget(ToolBar1);
    Template_Separator1->setObjectName(QStringLiteral("Template_Separator1"));
    Template_Separator1->setFixedWidth(4);
    ToolBar1->addWidget(Template_Separator1);
    Panel_Separator_1 = new QFrame(ToolBar1);
    Panel_Separator_1->setObjectName(QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->setFixedWidth(1);
    paintWhite(Panel_Separator_1);
    ToolBar1->addWidget(Panel_Separator_1);

    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);

    // These are assigned before the layout first resizes the strip, because its resizeEvent
    // dereferences all three.
    strip->top = Panel_TopToolBar;
    strip->bar = ToolBar1;
    strip->bevel = Bevel_Panel;

    clientArea_ = new QWidget(this);
    clientArea_->setObjectName(QStringLiteral("ClientArea"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(clientArea_, 1);
    resize(615, 335);

    // Key preview: the window sees every key of its controls before they do.
    qApp->installEventFilter(this);
}

TCF_Global_Form7::~TCF_Global_Form7()
{
    // The filter is removed so the application stops calling into a destroyed window.
    qApp->removeEventFilter(this);
}

bool TCF_Global_Form7::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on widgets are previewed, and every other event passes untouched.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    // Only the control the key is for, not the parents it propagates to afterwards.
    QWidget* focused = QApplication::focusWidget();
    // Keys for other windows pass through, and with no focus widget the dialog itself must be the
    // target.
    if (widget->window() != this || widget != (focused ? focused : this))
        return false;
    const auto* keyEvent = static_cast<QKeyEvent*>(event);
    QChar key;
    // Keys without text, such as arrows or function keys, are not previewed.
    if (keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter)
        key = kEnter;
    else if (!keyEvent->text().isEmpty())
        key = keyEvent->text().at(0);
    else
        return false;
    FormKeyPress(widget, key);
    // A null key means FormKeyPress consumed it, and returning true stops delivery to the widget.
    return key.isNull();
}

void TCF_Global_Form7::FormKeyPress(QWidget* sender, QChar& key)
{
    // Only Enter is handled here, and other characters reach the control unchanged.
    if (key != kEnter)
        return;
    if (auto* grid = qobject_cast<QTableView*>(sender)) {
        // The key is left set, so the grid still receives Enter after the column moves.
        moveGridColumn(grid);
        return;
    }
    // A focused push button takes Enter as its click, as on the platform; no other button is the
    // window's default.
    if (auto* button = qobject_cast<QPushButton*>(sender)) {
        key = QChar();
        button->click();
        return;
    }
    // For any other control, Enter is consumed and moves the focus on as Tab does.
    key = QChar();
    focusNextPrevChild(true);
}

void TCF_Global_Form7::moveGridColumn(QTableView* grid)
{
    const QAbstractItemModel* model = grid->model();
    // An empty model has no cell to move to.
    if (!model || model->rowCount() == 0 || model->columnCount() == 0)
        return;
    const QModelIndex current = grid->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    // With no current cell, column -1 makes the first step land on column 0 of row 0.
    const int column = current.isValid() ? current.column() : -1;
    const int columns = model->columnCount();
    for (int step = 1; step <= columns; ++step) {
        // This wraps past the last column: with 4 columns and column 3 current, step 1 gives 0.
        // Hidden columns are skipped, and if every column is hidden nothing moves.
        const int next = (column + step) % columns;
        if (!grid->isColumnHidden(next)) {
            grid->setCurrentIndex(model->index(row, next));
            return;
        }
    }
}

void TCF_Global_Form7::SetFlagField(db::CachedDataSet& dataSet, const QStringList& fields,
                                    db::ProviderFlags flags)
{
    // This delegates to the database layer's helper of the same name.
    db::SetFlagField(dataSet, fields, flags);
}

void TCF_Global_Form7::SetFlagKey(db::CachedDataSet& dataSet, const QStringList& keys)
{
    db::SetFlagKey(dataSet, keys);
}

void TCF_Global_Form7::keyPressEvent(QKeyEvent* event)
{
    // A dialog's Escape would close the window and its Enter click the default button: these windows
    // close only through "Sair" and Enter moves through the fields.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // Keypad-only modifiers still count as plain, so the keypad's Enter is swallowed too.
    if (plain &&
        (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // The event is accepted so it does not propagate to the parent.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TCF_Global_Form7::showEvent(QShowEvent* event)
{
    if (!shownOnce_) {
        shownOnce_ = true;
        // This runs once, when the descendants' buttons exist, and clearing auto-default keeps a
        // focused button from becoming the dialog's Enter target.
        const QList<QPushButton*> buttons = findChildren<QPushButton*>();
        for (QPushButton* button : buttons) {
            button->setAutoDefault(false);
            button->setDefault(false);
        }
        // A single fixed border, centred on the screen.
        setFixedSize(size());
        // The size reached by then is kept, and the window is centred in the screen's available
        // area.
        if (const QScreen* s = screen())
            move(s->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

} // namespace mirvo::ui
