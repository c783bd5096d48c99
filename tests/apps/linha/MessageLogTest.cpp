// The host's message log: the station's message window and message boxes are logged, other dialogs not.
#include "MessageLog.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(MessageLog, LogsTheMessageWindowsTextAndMessageBoxesOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mensagens.txt"));
    {
        MessageLog log(path, MessageLog::Mode::Keep);

        QDialog station;
        QLabel title(QStringLiteral("Classificação Final"), &station);
        station.show();

        QDialog message;
        QLabel panel(QStringLiteral("Crachá inexistente ou Já foi Lido ! "), &message);
        panel.setObjectName(QStringLiteral("Panel1"));
        message.show();

        QMessageBox box(QMessageBox::Warning, QStringLiteral("Atenção"), QStringLiteral("Data\ninválida"));
        box.show();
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
