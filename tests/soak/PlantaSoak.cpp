/*
 * Builds the database for a soak run: a scratch database holding a whole-carcass demo plant set up
 * for the first workstation, a copy of that workstation's scale parameters for the second, and
 * tightened storage limits, then lists today's carcasses in slaughter order. escalar and executa
 * run a single statement each on a given connection. The returned PlantaSoak owns the scratch
 * database and its connection, and its crachas and lotes lists run in parallel, index for index,
 * in the order the carcasses are read.
 */
#include "PlantaSoak.h"

#include "database/DemoPlant.h"
#include "database/SqlStatement.h"
#include "database/TransactionGuard.h"

namespace mirvo::soak {

namespace {

// Registers `para` as a copy of the workstation `de`, for every company that has it.
void copiaEstacao(db::Connection& conexao, const QString& de, const QString& para)
{
    // Selects every column of every row of the source workstation, whatever company it belongs to.
    db::SqlStatement linhas(
        conexao, QStringLiteral("SELECT * FROM MIRVO_PCP.PARAMETRO_BALANCA WHERE ESTACAO = :ESTACAO"));
    linhas.setParameter(QStringLiteral("ESTACAO"), de);
    linhas.execute();
    struct Linha
    {
        QStringList colunas;
        QVariantList valores;
        QList<db::FieldType> tipos;
    };
    QList<Linha> copias;
    // All rows are read and the query closed before any insert is prepared.
    while (linhas.next()) {
        Linha linha;
        for (int i = 0; i < linhas.columnCount(); ++i) {
            linha.colunas << linhas.column(i).name;
            linha.valores << linhas.value(i);
            linha.tipos << linhas.column(i).type;
        }
        copias << linha;
    }
    linhas.close();
    // New ids continue from the table's highest; a null result converts to 0, so the first copy
    // would get id 1.
    qint64 id =
        escalar(conexao, QStringLiteral("SELECT MAX(ID_PARAMETRO_BALANCA) FROM MIRVO_PCP.PARAMETRO_BALANCA"))
            .toLongLong();
    // The column list and the placeholders :P0, :P1, … come from the row's own columns, and each
    // placeholder gets the source column's type before its value.
    for (const Linha& linha : copias) {
        QStringList parametros;
        for (qsizetype i = 0; i < linha.colunas.size(); ++i)
            parametros << QStringLiteral(":P%1").arg(i);
        db::SqlStatement insere(
            conexao, QStringLiteral("INSERT INTO MIRVO_PCP.PARAMETRO_BALANCA (%1) VALUES (%2)")
                         .arg(linha.colunas.join(QLatin1Char(',')), parametros.join(QLatin1Char(','))));
        for (qsizetype i = 0; i < linha.colunas.size(); ++i) {
            const QString nome = QStringLiteral("P%1").arg(i);
            insere.setParameterType(nome, linha.tipos[i]);
            QVariant valor = linha.valores[i];
            // Only the id and the workstation change; every other value is copied as read.
            if (linha.colunas[i] == QLatin1String("ID_PARAMETRO_BALANCA"))
                valor = ++id;
            else if (linha.colunas[i] == QLatin1String("ESTACAO"))
                valor = para;
            insere.setParameter(nome, valor);
        }
        insere.execute();
    }
}

} // namespace

QVariant escalar(db::Connection& conexao, const QString& sql)
{
    db::SqlStatement consulta(conexao, sql);
    // A query that returns no row gives an invalid QVariant.
    return consulta.scalar().value_or(QVariant());
}

void executa(db::Connection& conexao, const QString& sql)
{
    db::SqlStatement comando(conexao, sql);
    comando.execute();
}

PlantaSoak constroiPlantaSoak(test::TestEngine engine, int carcacas, int portaRastreabilidade,
                              int portaClassificacao)
{
    PlantaSoak planta;
    planta.banco = std::make_unique<test::ScratchDatabase>(engine);
    planta.conexao = planta.banco->connect();
    db::Connection& conexao = *planta.conexao;

    db::demo::DemoPlantOptions opcoes;
    opcoes.plant = db::demo::PlantType::WholeCarcass;
    opcoes.workstation = kEstacao1;
    opcoes.readerType = QStringLiteral("S");
    opcoes.readerPort = QStringLiteral("COM7");
    opcoes.printerPort1 = QStringLiteral("LPT1");
    opcoes.templateLabel = true;
    opcoes.classificationMode = 2;
    opcoes.weighedPercent = 0;
    opcoes.difLot = false;
    opcoes.occurrences = false;
    opcoes.agePanel = false;
    opcoes.todayRecords = carcacas;
    // At least 10 head per lot: 40 carcasses give 20, 8 carcasses give 10.
    opcoes.headsPerLot = std::max(10, carcacas / 2);
    opcoes.otherCompanyRecords = 0;
    opcoes.traceabilityPort = portaRastreabilidade;
    opcoes.gradingPort = portaClassificacao;
    db::demo::buildDemoPlant(conexao, opcoes);

    // With 40 carcasses: address 1 gets 40 / 4 = 10 positions (never fewer than 2) and the chamber
    // capacity becomes 40 * 85 / 100 = 34; address 2 gets 80 positions.
    planta.posicoesEndereco1 = std::max(2, carcacas / 4);
    planta.capacidadeCamara = carcacas * 85 / 100;
    {
        // The copy and the three limit updates are committed together.
        db::TransactionGuard transacao(conexao);
        copiaEstacao(conexao, kEstacao1, kEstacao2);
        executa(conexao, QStringLiteral("UPDATE MIRVO_MAT.ENDERECO_ALMOXARIFADO SET NUMERO_POSICOES = %1 "
                                        "WHERE ID_ENDERECO_ALMOXARIFADO = %2")
                             .arg(planta.posicoesEndereco1)
                             .arg(kEndereco1));
        executa(conexao, QStringLiteral("UPDATE MIRVO_MAT.ENDERECO_ALMOXARIFADO SET NUMERO_POSICOES = %1 "
                                        "WHERE ID_ENDERECO_ALMOXARIFADO = %2")
                             .arg(carcacas * 2)
                             .arg(kEndereco2));
        executa(conexao,
                QStringLiteral("UPDATE MIRVO_MAT.CAMARA SET CAPACIDADE = %1 WHERE ID_CAMARA = (SELECT "
                               "ID_CAMARA FROM MIRVO_MAT.ENDERECO_ALMOXARIFADO WHERE "
                               "ID_ENDERECO_ALMOXARIFADO = %2)")
                    .arg(planta.capacidadeCamara)
                    .arg(kEndereco1));
        transacao.commit();
    }

    // Today's date is taken from the database server's clock, the same TRUNC(SYSDATE) the query
    // below filters on.
    planta.hoje = escalar(conexao, QStringLiteral("SELECT TRUNC(SYSDATE) FROM DUAL")).toDate();
    // SUBSTR keeps the first four characters of each badge, the same four digits EstacaoProcesso
    // reads back from the labels.
    db::SqlStatement registros(conexao,
                               QStringLiteral("SELECT SUBSTR(CRACHA, 1, 4), ID_LOTE_ABATE FROM "
                                              "MIRVO_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = %1 AND "
                                              "DATA_ABATE = TRUNC(SYSDATE) ORDER BY SEQUENCIA_ABATE")
                                   .arg(db::demo::kWholeCarcassCompany));
    registros.execute();
    while (registros.next()) {
        // Both lists grow together, so crachas[i] belongs to lotes[i].
        planta.crachas << registros.value(0).toString();
        planta.lotes << registros.value(1).toLongLong();
    }
    return planta;
}

} // namespace mirvo::soak
