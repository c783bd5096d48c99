#pragma once

#include "database/Connection.h"
#include "database/DemoPlant.h"
#include "host/ScriptedOperatorInteraction.h"
#include "station/TF_ClassificacaoFinal.h"
#include "station/core/InteracaoEstacao.h"
#include "support/ScratchDatabase.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace mirvo::test {

// An element of the window by its object name; the test stops when there is none.
template <typename T> T* el(QObject& window, const char* name)
{
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        throw std::runtime_error(std::string("no element ") + name);
    return found;
}

// A demo plant on a scratch database, the database clock fixed, a scripted operator and a private
// temporary folder (the reader's PORT.INI goes there), and the station window opened on it.
class StationFixture
{
public:
    explicit StationFixture(TestEngine engine);
    ~StationFixture();

    // Today on the database clock: 16/12/2026 10:30 unless a test moves it before building.
    QDateTime clock = QDateTime(QDate(2026, 12, 16), QTime(10, 30));
    db::demo::DemoPlantOptions options;

    void build();
    db::Connection& connection() { return *connection_; }
    host::ScriptedOperatorInteraction& operador() { return operador_; }
    station::InteracaoEstacaoRoteirizada& interacao() { return interacao_; }
    const QString& tempFolder() const { return tempPath_; }

    // A new window, shown (its show step runs inside).
    station::TF_ClassificacaoFinal& open();
    station::TF_ClassificacaoFinal& window() { return *window_; }
    // Closes the window the way the operator does.
    void close();

    void run(const QString& sql);
    QVariant scalar(const QString& sql);

    // A visible element, by object name (fails the test when there is none).
    bool visible(const char* objectName);

private:
    ScratchDatabase scratch_;
    std::unique_ptr<db::Connection> connection_;
    host::ScriptedOperatorInteraction operador_;
    host::ScopedOperatorInteraction scripted_;
    station::InteracaoEstacaoRoteirizada interacao_;
    QTemporaryDir temp_;
    QString tempPath_;
    QByteArray previousTmp_;
    std::unique_ptr<station::TF_ClassificacaoFinal> window_;
};

} // namespace mirvo::test
