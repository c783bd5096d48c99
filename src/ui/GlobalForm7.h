#pragma once

#include "database/CachedDataSet.h"

#include <QDialog>
#include <QStringList>

class QFrame;
class QTableView;
class QToolBar;
class QVBoxLayout;

namespace mirvo::ui {

// Base of every window of the module: the white tool bar strip across the top, Enter moving through the
// fields as Tab does (seen before the focused control), and the helpers that set how a cached data set's
// fields take part in database updates. Descendants put their controls in clientArea().
class TCF_Global_Form7 : public QDialog
{
    Q_OBJECT

public:
    explicit TCF_Global_Form7(QWidget* parent = nullptr);
    ~TCF_Global_Form7() override;

    // Every typed character of the window reaches this first; setting key to a null QChar consumes it.
    // Enter moves the focus to the next field; in a grid it moves the current column one to the right
    // (wrapping to the first) and still reaches the grid.
    virtual void FormKeyPress(QWidget* sender, QChar& key);

    // Every listed field gets exactly `flags` and stops being required.
    void SetFlagField(db::CachedDataSet& dataSet, const QStringList& fields, db::ProviderFlags flags);
    // The field named like the key becomes updated, compared and key; the others leave the WHERE clause.
    void SetFlagKey(db::CachedDataSet& dataSet, const QStringList& keys);

    QWidget* clientArea() const { return clientArea_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

    QFrame* Panel_ToolBar;
    QFrame* Bevel_Panel;
    QFrame* Panel_TopToolBar;
    QToolBar* ToolBar1;
    QWidget* Template_Separator1;
    QFrame* Panel_Separator_1;

private:
    static void moveGridColumn(QTableView* grid);

    QWidget* clientArea_;
    bool shownOnce_ = false;
};

} // namespace mirvo::ui
