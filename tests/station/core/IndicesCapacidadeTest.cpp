// The address counts with the capacity indexes in place: the same numbers and refusals as the rules
// define them while records are classified, weighed and labelled, and, on the embedded engine, plans that
// read only the rows that can count.
#include "GravacaoPlanta.h"

#include "database/SqlStatement.h"
#include "station/core/ClassificacaoFinalSql.h"

using mirvo::test::nucleo::hoje;
using mirvo::test::nucleo::PostagemTeste;

namespace {

namespace sql = mirvo::station::sql;

struct Contagem
{
    double etiquetas;  // QUANTIDADE_ENDERECADA
    double semPesagem; // QTDE_ENDERECADA
    bool operator==(const Contagem&) const = default;
};

void PrintTo(const Contagem& c, std::ostream* os)
{
    *os << "{" << c.etiquetas << ", " << c.semPesagem << "}";
}

class IndicesCapacidade : public PostagemTeste
{
protected:
    void SetUp() override
    {
        PostagemTeste::SetUp();
        endereco_ = idEndereco("C01-T04");
    }

    Contagem conta(int modo, int porBanda)
    {
        mirvo::db::SqlStatement consulta(conexao());
        sql::prepara(consulta, sql::CapacidadeEndereco());
        consulta.setParameter(QStringLiteral("ID_ENDERECO"), endereco_);
        consulta.setParameter(QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA"), porBanda);
        consulta.setParameter(QStringLiteral("MODO_CLASSIFICACAO_FINAL"), modo);
        consulta.execute();
        if (!consulta.next())
            return {-1, -1};
        return {consulta.value(QStringLiteral("QUANTIDADE_ENDERECADA")).toDouble(),
                consulta.value(QStringLiteral("QTDE_ENDERECADA")).toDouble()};
    }
    void registro(int sequencia, const QString& atribuicoes)
    {
        executa(QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET %1 WHERE CODIGO_EMPRESA = 1 AND "
                               "SEQUENCIA_ABATE = %2")
                    .arg(atribuicoes)
                    .arg(sequencia));
    }
    QString endereco() const { return endereco_.toString(); }

    QVariant endereco_;
};

TEST_P(IndicesCapacidade, CountsFollowClassifyingWeighingAndLabelling)
{
    const QVariant pesagem =
        escalar(QStringLiteral("SELECT MAX(ID_CARCACA_PESAGEM) FROM MIRVO_PEC.CARCACA_PESAGEM"));
    const QString naoPesado = QStringLiteral("CLASSIFICADO = 1, ID_CARCACA_PESAGEM = %1, "
                                             "ID_ENDERECO_ALMOXARIFADO = %2");
    struct Passo
    {
        const char* oQue;
        std::function<void()> faz;
        Contagem modo1Banda, modo0Banda, modo0Inteira;
    };
    const Passo passos[] = {
        {"empty address", [] {}, {0, 0}, {0, 0}, {0, 0}},
        {"three unweighed A sides",
         [&] {
             for (int s : {70, 71, 72})
                 registro(s, naoPesado.arg(QStringLiteral("NULL"), endereco()));
         },
         {0, 0},
         {0, 1},
         {0, 3}},
        {"a B side there, its A side elsewhere",
         [&] {
             registro(73, QStringLiteral("CLASSIFICADO = 1, ID_CARCACA_PESAGEM = NULL, "
                                         "ID_ENDERECO_ALMOXARIFADO = NULL, ID_ENDERECO_ALMOXARIFADO_B = ") +
                              endereco());
         },
         {0, 0},
         {0, 2},
         {0, 3}},
        {"one weighed",
         [&] { registro(72, QStringLiteral("ID_CARCACA_PESAGEM = ") + pesagem.toString()); },
         {0, 0},
         {0, 1},
         {0, 2}},
        {"unclassified again",
         [&] { registro(71, QStringLiteral("CLASSIFICADO = 0")); },
         {0, 0},
         {0, 1},
         {0, 1}},
    };
    for (const Passo& passo : passos) {
        SCOPED_TRACE(passo.oQue);
        passo.faz();
        EXPECT_EQ(conta(1, 1), passo.modo1Banda);
        EXPECT_EQ(conta(0, 1), passo.modo0Banda);
        EXPECT_EQ(conta(0, 0), passo.modo0Inteira);
    }

    // The weighed record's label position, changed in place: in stock, released, old, other type.
    mirvo::test::sql::executa(
        conexao(),
        QStringLiteral("INSERT INTO MIRVO_PCP.POSICAO_ETIQUETA (ID_POSICAO_ETIQUETA, TIPO, ID_ORIGEM, "
                       "DATA_ABATE, LIBERADO_SAIDA) VALUES (990001, NULL, :ORIGEM, :DATA, NULL)"),
        {{QStringLiteral("ORIGEM"), pesagem}, {QStringLiteral("DATA"), QDateTime(hoje(), QTime(0, 0))}});
    struct Posicao
    {
        const char* atribuicoes;
        double esperado;
    };
    const Posicao posicoes[] = {
        {"TIPO = NULL", 1}, {"LIBERADO_SAIDA = 1", 0}, {"LIBERADO_SAIDA = 0", 1},
        {"TIPO = 'X'", 0},  {"TIPO = 'G'", 1},
    };
    for (const Posicao& p : posicoes) {
        SCOPED_TRACE(p.atribuicoes);
        executa(QStringLiteral("UPDATE MIRVO_PCP.POSICAO_ETIQUETA SET %1 WHERE ID_POSICAO_ETIQUETA = 990001")
                    .arg(QLatin1String(p.atribuicoes)));
        EXPECT_EQ(conta(1, 1), (Contagem{p.esperado, 0}));
    }
    for (const auto& [dias, esperado] : {std::pair{30, 1.0}, std::pair{31, 0.0}}) {
        SCOPED_TRACE(dias);
        mirvo::test::sql::executa(
            conexao(),
            QStringLiteral("UPDATE MIRVO_PCP.POSICAO_ETIQUETA SET DATA_ABATE = :DATA WHERE "
                           "ID_POSICAO_ETIQUETA = 990001"),
            {{QStringLiteral("DATA"), QDateTime(hoje().addDays(-dias), QTime(0, 0))}});
        EXPECT_EQ(conta(1, 1), (Contagem{esperado, 0}));
    }
    executa(QStringLiteral("DELETE FROM MIRVO_PCP.POSICAO_ETIQUETA WHERE ID_POSICAO_ETIQUETA = 990001"));
    EXPECT_EQ(conta(1, 1), (Contagem{0, 0}));
}

TEST_P(IndicesCapacidade, MixingFindsHalvesStillWaitingForTheScale)
{
    // A weighing addressed to a one-product address, of a species of another product, side 1 not weighed.
    const QVariant semMistura = idEndereco("C02-T09");
    const QVariant produto1 = escalar(
        QStringLiteral("SELECT SEQUENCIAL_PRODUTO FROM MIRVO_PEC.ESPECIE_GADO WHERE ID_ESPECIE_GADO = 1"));
    const QVariant outra = escalar(QStringLiteral("SELECT MIN(ID_ESPECIE_GADO) FROM MIRVO_PEC.ESPECIE_GADO "
                                                  "WHERE SEQUENCIAL_PRODUTO <> %1")
                                       .arg(produto1.toString()));
    const QString pesagem =
        escalar(QStringLiteral("SELECT MIN(ID_CARCACA_PESAGEM) FROM MIRVO_PEC.CARCACA_PESAGEM")).toString();
    executa(QStringLiteral("UPDATE MIRVO_PEC.CARCACA_PESAGEM SET ID_ENDERECO_ALMOXARIFADO = %1, "
                           "ID_ESPECIE_GADO = %2, PESO1 = NULL, PESO2 = 120 WHERE ID_CARCACA_PESAGEM = %3")
                .arg(semMistura.toString(), outra.toString(), pesagem));
    registro(80,
             QStringLiteral("CLASSIFICADO = 1, CLASSIFICADO_BANDA_B = 0, ID_CARCACA_PESAGEM = ") + pesagem);
    mirvo::station::EnderecamentoEstacao& e = regras().enderecamento();
    const auto mistura = [&] {
        operador().clear();
        return e.F_ValidaEndereco(semMistura, 1) ? QStringLiteral("ok") : operador().shown().at(0).text;
    };
    const QString codigo = escalar(QStringLiteral("SELECT CODIGO_PRODUTO || ' - ' || DESCRICAO FROM "
                                                  "MIRVO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = (SELECT "
                                                  "SEQUENCIAL_PRODUTO FROM MIRVO_PEC.ESPECIE_GADO WHERE "
                                                  "ID_ESPECIE_GADO = %1)")
                                       .arg(outra.toString()))
                               .toString();
    const QString recusa =
        QStringLiteral("Já existem 1 Peças do Produto ") + codigo +
        QStringLiteral("\r  endereçadas neste endereço, e não é permitido misturar Produtos! "
                       "Por favor, verifique!");
    EXPECT_EQ(mistura(), recusa) << "side 1 waits";
    executa(QStringLiteral("UPDATE MIRVO_PEC.CARCACA_PESAGEM SET PESO1 = 0 WHERE ID_CARCACA_PESAGEM = ") +
            pesagem);
    EXPECT_EQ(mistura(), recusa) << "weight 0 is no weight";
    executa(QStringLiteral("UPDATE MIRVO_PEC.CARCACA_PESAGEM SET PESO1 = 130 WHERE ID_CARCACA_PESAGEM = ") +
            pesagem);
    EXPECT_EQ(mistura(), QStringLiteral("ok")) << "both sides weighed";
    registro(80, QStringLiteral("CLASSIFICADO_BANDA_B = 1"));
    executa(QStringLiteral("UPDATE MIRVO_PEC.CARCACA_PESAGEM SET PESO2 = NULL WHERE ID_CARCACA_PESAGEM = ") +
            pesagem);
    EXPECT_EQ(mistura(), recusa) << "side 2 classified and waiting";
}

MIRVO_INSTANTIATE_FOR_ENGINES(IndicesCapacidade);

// The plans of the capacity and mixing counts on the embedded engine.
class PlanosCapacidade : public IndicesCapacidade
{
protected:
    QString plano(const sql::Declaracao& declaracao, const QVariantMap& parametros)
    {
        mirvo::db::SqlStatement consulta(conexao(), QStringLiteral("EXPLAIN QUERY PLAN ") + declaracao.texto);
        for (auto it = parametros.begin(); it != parametros.end(); ++it)
            consulta.setParameter(it.key(), it.value());
        consulta.execute();
        QStringList linhas;
        while (consulta.next())
            linhas << consulta.value(3).toString();
        return linhas.join(QLatin1Char('\n'));
    }
};

TEST_P(PlanosCapacidade, CountsReadOnlyTheRowsThatCanCount)
{
    // The figures of a plant with years of history: 30 addresses, 1,500 records a day, a few hundred
    // halves waiting for the scale, labels of the last days in stock. On the small plant walking an
    // address is cheap, so the planner rightly walks it.
    executa(QStringLiteral("DELETE FROM sqlite_stat1 WHERE tbl IN ('MIRVO_PEC__REGISTRO_ABATE', "
                           "'MIRVO_PCP__POSICAO_ETIQUETA', 'MIRVO_PEC__CARCACA_PESAGEM')"));
    for (const auto& [tabela, indice, figuras] :
         {std::tuple{"MIRVO_PEC__REGISTRO_ABATE", "IX_REGISTRO_ABATE_DATA_EMPRESA", "2000360 1499 750"},
          std::tuple{"MIRVO_PEC__REGISTRO_ABATE", "IX_REGISTRO_ABATE_ENDERECO", "2000360 64528 50"},
          std::tuple{"MIRVO_PEC__REGISTRO_ABATE", "IX_REGISTRO_ABATE_ENDERECO_B", "2000360 105283 79"},
          std::tuple{"MIRVO_PEC__REGISTRO_ABATE", "IX_REGISTRO_ABATE_PESAGEM", "2000360 1"},
          std::tuple{"MIRVO_PEC__REGISTRO_ABATE", "IX_REGISTRO_ABATE_LOTE", "2000360 60"},
          std::tuple{"MIRVO_PEC__REGISTRO_ABATE", "IX_REGISTRO_ABATE_PESAGEM_END", "2000360 1 1"},
          std::tuple{"MIRVO_PEC__REGISTRO_ABATE", "IX_REGISTRO_ABATE_NAO_PESADO", "420 14 14 1"},
          std::tuple{"MIRVO_PEC__REGISTRO_ABATE", "IX_REGISTRO_ABATE_NAO_PESADO_B", "380 13 13 1"},
          std::tuple{"MIRVO_PEC__CARCACA_PESAGEM", "IX_CARCACA_PESAGEM_SEM_PESO1", "410 14 10"},
          std::tuple{"MIRVO_PEC__CARCACA_PESAGEM", "IX_CARCACA_PESAGEM_SEM_PESO2", "410 14 10"},
          std::tuple{"MIRVO_PCP__POSICAO_ETIQUETA", "IX_POSICAO_ETIQUETA_ORIGEM", "2000012 1"},
          std::tuple{"MIRVO_PCP__POSICAO_ETIQUETA", "IX_POSICAO_ETIQUETA_ESTOQUE", "6512 1086 1 1 1"}})
        executa(QStringLiteral("INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES ('%1', '%2', '%3')")
                    .arg(QLatin1String(tabela), QLatin1String(indice), QLatin1String(figuras)));
    executa(QStringLiteral("ANALYZE sqlite_schema"));

    const QString capacidade =
        plano(sql::CapacidadeEndereco(), {{QStringLiteral("ID_ENDERECO"), endereco_},
                                          {QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA"), 1},
                                          {QStringLiteral("MODO_CLASSIFICACAO_FINAL"), 1}});
    for (const char* linha :
         {"SEARCH P USING COVERING INDEX IX_POSICAO_ETIQUETA_ESTOQUE (DATA_ABATE>?)",
          "SEARCH R USING COVERING INDEX IX_REGISTRO_ABATE_PESAGEM_END (ID_CARCACA_PESAGEM=? AND "
          "ID_ENDERECO_ALMOXARIFADO=?)",
          "SEARCH R USING COVERING INDEX IX_REGISTRO_ABATE_NAO_PESADO (ID_ENDERECO_ALMOXARIFADO=? AND "
          "CLASSIFICADO=?)",
          "SEARCH R USING COVERING INDEX IX_REGISTRO_ABATE_NAO_PESADO_B (ID_ENDERECO_ALMOXARIFADO_B=? AND "
          "CLASSIFICADO=?)"})
        EXPECT_TRUE(capacidade.contains(QLatin1String(linha))) << linha << "\n" << capacidade.toStdString();
    EXPECT_FALSE(capacidade.contains(QLatin1String("IX_REGISTRO_ABATE_ENDERECO")))
        << capacidade.toStdString();

    const QString mistura =
        plano(sql::MisturaProdutos(), {{QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), endereco_},
                                       {QStringLiteral("ID_ESPECIE_GADO"), 1},
                                       {QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA"), 1}});
    EXPECT_EQ(mistura.count(QLatin1String("USING INDEX IX_REGISTRO_ABATE_NAO_PESADO ")), 2)
        << mistura.toStdString();
    EXPECT_EQ(mistura.count(QLatin1String("SEARCH C USING INDEX IX_CARCACA_PESAGEM_SEM_PESO")), 2)
        << mistura.toStdString();
    EXPECT_FALSE(mistura.contains(QLatin1String("SCAN C"))) << mistura.toStdString();
}

INSTANTIATE_TEST_SUITE_P(SQLite, PlanosCapacidade, testing::Values(mirvo::test::TestEngine::SQLite),
                         mirvo::test::engineName);

} // namespace
