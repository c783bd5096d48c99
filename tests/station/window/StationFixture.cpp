/*
 * Sets up and tears down the station tests' environment. The constructor creates a migrated
 * scratch database and connects to it, installs the scripted operator, points TMPDIR at a private
 * temporary folder and sets the demo plant's sizes. build() then fixes the database clock and
 * fills the plant from the options, so tests change clock or options before calling it. open()
 * replaces any earlier window with a new one on the same connection. The destructor destroys the
 * window before it restores TMPDIR.
 */
#include "StationFixture.h"

#include "database/SqlStatement.h"
#include "host/SharedRoutines.h"

#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace mirvo::test {

StationFixture::StationFixture(TestEngine engine)
    : scratch_(engine, ScratchDatabase::Contents::Migrated), connection_(scratch_.connect()),
      scripted_(operador_)
{
    // The path is kept because the QTemporaryDir member removes its folder when the fixture is
    // destroyed.
    tempPath_ = temp_.path();
    // An empty value counts as "was unset", so the destructor unsets TMPDIR instead of setting it
    // to an empty string.
    previousTmp_ = qgetenv("TMPDIR");
    qputenv("TMPDIR", tempPath_.toLocal8Bit());
    options.workstation = host::NomeEstacao();
    options.todayRecords = 40;
    options.otherCompanyRecords = 20;
    options.headsPerLot = 20;
    options.classifiedToday = 5;
}

StationFixture::~StationFixture()
{
    // The window goes first, while TMPDIR still names the private folder and the connection it
    // holds is still alive.
    window_.reset();
    if (previousTmp_.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", previousTmp_);
}

void StationFixture::build()
{
    // The fixed clock must be set before the plant is built so that the demo rows take "today"
    // from it.
    connection_->setFixedClock(clock);
    db::demo::buildDemoPlant(*connection_, options);
}

station::TF_ClassificacaoFinal& StationFixture::open()
{
    // The old window is destroyed before the new one is made, so two windows never share the
    // connection at the same time.
    window_.reset();
    window_ = std::make_unique<station::TF_ClassificacaoFinal>(*connection_, nullptr, &interacao_);
    window_->show();
    // Let the tool bar and the layouts settle as they would on screen.
    QCoreApplication::processEvents();
    return *window_;
}

void StationFixture::close()
{
    window_->close();
}

void StationFixture::run(const QString& sql)
{
    db::SqlStatement statement(*connection_, sql);
    statement.execute();
}

QVariant StationFixture::scalar(const QString& sql)
{
    db::SqlStatement statement(*connection_, sql);
    // If the query gives no value, the result is a null QVariant rather than an exception.
    return statement.scalar().value_or(QVariant());
}

bool StationFixture::visible(const char* objectName)
{
    auto* element = window_->findChild<QWidget*>(QString::fromLatin1(objectName));
    EXPECT_NE(element, nullptr) << objectName;
    return element && element->isVisible();
}

} // namespace mirvo::test
