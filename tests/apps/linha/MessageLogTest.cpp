// The host's message log: the station's message window and message boxes are logged, other dialogs not.
#include "MessageLog.h"
#include "ui/Mensagem7.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(MessageLog, LogsTheStationsMessageWindowAndMessageBoxesOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mensagens.txt"));
    {
        MessageLog log(path, MessageLog::Mode::Keep);

        // A search window has a panel named "Panel1" too, and is no message.
        QDialog search;
        QLabel panel(QStringLiteral("Pesquisa"), &search);
        panel.setObjectName(QStringLiteral("Panel1"));
        search.show();
        QCoreApplication::processEvents();

        mirvo::ui::TF_Mensagem7 message;
        message.Panel1->setText(QStringLiteral("Crachá inexistente ou Já foi Lido ! "));
        message.show();
        QCoreApplication::processEvents();

        QMessageBox box(QMessageBox::Warning, QStringLiteral("Atenção"), QStringLiteral("Data\ninválida"));
        box.show();
        QCoreApplication::processEvents();
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('|')).toStdString();
    // "HH:mm:ss " before each text.
    EXPECT_EQ(lines[0].mid(9), QStringLiteral("Crachá inexistente ou Já foi Lido ! "));
    EXPECT_EQ(lines[1].mid(9), QStringLiteral("Data\\ninválida"));
}

TEST(MessageLog, AFileThatCannotBeOpenedIsRefused)
{
    EXPECT_THROW(MessageLog(QStringLiteral("/nonexistent/dir/mensagens.txt"), MessageLog::Mode::Keep),
                 std::runtime_error);
}

} // namespace
