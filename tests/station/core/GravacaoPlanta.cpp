/*
 * Helpers for testing the posting rules on the rule plant. The rules are built and installed
 * lazily on the first regras() call, with the fixture as the window they query for the age panel,
 * the address field and address focus. abre opens a record for a band and positions every list.
 * grava then posts and applies it, turning the outcome into a string. The remaining helpers read
 * stored results back.
 */
#include "GravacaoPlanta.h"

#include "database/Errors.h"
#include "station/core/IdentificacaoCarcaca.h"

namespace mirvo::test::nucleo {

void PostagemTeste::TearDown()
{
    // The rules were built on this test's core, so they are dropped before the base teardown
    // releases it.
    regras_.reset();
    NucleoTeste::TearDown();
}

bool PostagemTeste::painelIdadeVisivel() const
{
    // The test's override wins; without one, the parameter decides. value_or reads the parameter
    // either way.
    return painelIdade.value_or(const_cast<PostagemTeste*>(this)->nucleo().parametros.informaIdade());
}

bool PostagemTeste::enderecoVisivel() const
{
    return const_cast<PostagemTeste*>(this)->nucleo().parametros.usaEnderecamento();
}

station::RegrasGravacao& PostagemTeste::regras()
{
    if (!regras_) {
        // The rules are created and installed once. grava calls regras(), so every post goes
        // through the installed rules.
        regras_ = std::make_unique<station::RegrasGravacao>(nucleo(), *this);
        regras_->instala();
    }
    return *regras_;
}

void PostagemTeste::abre(int sequencia, const QString& banda)
{
    station::IdentificacaoCarcaca identificacao(nucleo());
    // The sequence is zero-padded to four digits, as 7 becomes "0007". A failed open ends the test
    // here.
    ASSERT_TRUE(identificacao.AbreRegistro(QStringLiteral("%1").arg(sequencia, 4, 10, QLatin1Char('0')),
                                           hoje(), banda));
    station::TClassificacaoFinalDados& dados = nucleo().dados;
    nucleo().estado.vBanda = banda;
    // The order matters: the record's species list is opened and moved to its species before that
    // species' ages are loaded. The quality and typification lists are reopened at their first
    // row, then today's addresses and chamber are loaded.
    nucleo().AbreEspeciesDoRegistro(true);
    dados.cds_Especie.locate(QStringLiteral("ID_ESPECIE_GADO"),
                             dados.cds_Registro.value(QStringLiteral("ID_ESPECIE")));
    nucleo().AbreIdadesDaEspecie();
    for (db::CachedDataSet* lista :
         {&dados.cds_Qualidade, &dados.cds_Tipificacao, &dados.cds_TipificacaoCarcaca}) {
        lista->close();
        lista->open();
        lista->first();
    }
    nucleo().AbreEnderecos(hoje());
    nucleo().AtualizaCamara(hoje());
}

void PostagemTeste::escolhe(db::CachedDataSet& lista, const QString& coluna, const QVariant& valor)
{
    ASSERT_TRUE(lista.locate(coluna, valor)) << coluna.toStdString() << " " << valor.toString().toStdString();
}

QString PostagemTeste::grava()
{
    regras();
    operador().clear();
    db::CachedDataSet& registro = nucleo().dados.cds_Registro;
    // Edit and post run the installed rules. applyUpdates(0) returns the count of failed updates,
    // which must be 0. SilentAbort yields the last shown text, or "" when none was shown, and an
    // Error yields "erro: " plus its message.
    try {
        registro.edit();
        registro.post();
        EXPECT_EQ(registro.applyUpdates(0), 0);
        return QStringLiteral("ok");
    } catch (const SilentAbort&) {
        return operador().shown().empty() ? QString() : operador().shown().back().text;
    } catch (const Error& e) {
        return QStringLiteral("erro: ") + e.message();
    }
}

QVariant PostagemTeste::coluna(int sequencia, const QString& nome)
{
    return escalar(QStringLiteral("SELECT %1 FROM MIRVO_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = 1 AND "
                                  "SEQUENCIA_ABATE = %2")
                       .arg(nome)
                       .arg(sequencia));
}

QVariant PostagemTeste::idEndereco(const char* descricao)
{
    return escalar(
        QStringLiteral("SELECT ID_ENDERECO_ALMOXARIFADO FROM MIRVO_MAT.ENDERECO_ALMOXARIFADO WHERE "
                       "DESCRICAO = '%1'")
            .arg(QLatin1String(descricao)));
}

int PostagemTeste::anomalias(int sequencia, const QString& motivo)
{
    // Counts the anomaly rows joined to the record of company 1 with that sequence and reason.
    return escalar(QStringLiteral(
                       "SELECT COUNT(1) FROM MIRVO_PEC.HISTORICO_ANOMALIA H JOIN MIRVO_PEC.REGISTRO_ABATE R "
                       "ON R.ID_REGISTRO_ABATE = H.ID_REGISTRO_ABATE WHERE R.CODIGO_EMPRESA = 1 AND "
                       "R.SEQUENCIA_ABATE = %1 AND H.MOTIVO_DESCLASSIFICACAO = '%2'")
                       .arg(sequencia)
                       .arg(motivo))
        .toInt();
}

} // namespace mirvo::test::nucleo
