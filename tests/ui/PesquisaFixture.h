#pragma once

#include "database/Connection.h"
#include "support/ScratchDatabase.h"

#include <QDialog>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace mirvo::test {

// A migrated scratch database with a few label layouts to search.
class PesquisaFixture : public testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        MIRVO_REQUIRE_ENGINE(GetParam());
        database_ = std::make_unique<ScratchDatabase>(GetParam(), ScratchDatabase::Contents::Migrated);
        connection_ = database_->connect();
        const char* rows[] = {
            "1, 'Boi gordo', 1",     "2, 'Vaca boiadeira', 1", "3, 'Novilho', 1",
            "4, 'Touro d''Ouro', 1", "5, 'Garrote', 0",        "6, 'Bezerro 10%', 1",
        };
        for (const char* row : rows)
            connection_->execute(
                QStringLiteral("INSERT INTO MIRVO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, ATIVO) "
                               "VALUES (") +
                QString::fromUtf8(row) + QLatin1Char(')'));
    }

    void TearDown() override
    {
        connection_.reset();
        database_.reset();
    }

    // The layout dialog's own statement.
    static QString layoutSql()
    {
        return QStringLiteral(
            "Select ID_LAYOUT_EXP \"Código\", DESCRICAO \"Descrição\" From MIRVO_Ven.LAYOUT_EXP "
            "Where ATIVO = 1");
    }

    // Runs `steps` once the dialog's modal loop is running; a dialog left open is cancelled after a
    // while so that a failing test cannot block.
    static void whileOpen(QDialog& dialog, std::function<void()> steps)
    {
        QTimer::singleShot(0, &dialog, [&dialog, steps = std::move(steps)] {
            auto* guard = new QTimer(&dialog);
            guard->setSingleShot(true);
            QObject::connect(guard, &QTimer::timeout, &dialog, [&dialog] {
                ADD_FAILURE() << "dialog left open";
                dialog.reject();
            });
            QObject::connect(&dialog, &QDialog::finished, guard, &QObject::deleteLater);
            guard->start(15000);
            steps();
        });
    }

    std::unique_ptr<ScratchDatabase> database_;
    std::unique_ptr<db::Connection> connection_;
};

} // namespace mirvo::test
