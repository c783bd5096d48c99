#include "database/EstornoClassificacao.h"
#include "database/ProcedenciaRebaixada.h"
#include "database/SuiteSchemaParts.h"

namespace mirvo::db::schema::parts {

namespace {

// INSERT of the state before a side became classified; `old` is the trigger's name of the old row.
QString insertEstadoAnterior(const QString& banda, const QString& old)
{
    QStringList values;
    for (const QString& column : colunasEstadoAnterior())
        values << old + QLatin1Char('.') + column;
    return QStringLiteral("INSERT INTO MIRVO_PEC.REGISTRO_ABATE_ESTADO_ANTERIOR (ID_REGISTRO_ABATE, BANDA, "
                          "DATA_REGISTRO, %1) VALUES (%2.ID_REGISTRO_ABATE, '%3', SYSDATE, %4)")
        .arg(colunasEstadoAnterior().join(QStringLiteral(", ")), old, banda,
             values.join(QStringLiteral(", ")));
}

QStringList sqliteTriggers()
{
    const QString table = QStringLiteral("MIRVO_PEC.REGISTRO_ABATE");
    return {
        // A record inserted as classified keeps a stamp it brings along (records loaded from history).
        QStringLiteral("CREATE TRIGGER TG_REGISTRO_ABATE_CLASSIF_INS AFTER INSERT ON %1 "
                       "WHEN NEW.CLASSIFICADO = 1 BEGIN "
                       "UPDATE %1 SET DATA_CLASSIFICACAO = NVL(NEW.DATA_CLASSIFICACAO, SYSDATE), "
                       "USUARIO_CLASSIFICACAO = NVL(NEW.USUARIO_CLASSIFICACAO, USER) "
                       "WHERE ID_REGISTRO_ABATE = NEW.ID_REGISTRO_ABATE; END")
            .arg(table),
        QStringLiteral("CREATE TRIGGER TG_REGISTRO_ABATE_CLASSIF_A AFTER UPDATE OF CLASSIFICADO ON %1 "
                       "WHEN NEW.CLASSIFICADO = 1 AND NVL(OLD.CLASSIFICADO, 0) <> 1 BEGIN "
                       "DELETE FROM MIRVO_PEC.REGISTRO_ABATE_ESTADO_ANTERIOR "
                       "WHERE ID_REGISTRO_ABATE = OLD.ID_REGISTRO_ABATE AND BANDA = 'A'; "
                       "%2; "
                       "UPDATE %1 SET DATA_CLASSIFICACAO = SYSDATE, USUARIO_CLASSIFICACAO = USER "
                       "WHERE ID_REGISTRO_ABATE = NEW.ID_REGISTRO_ABATE; END")
            .arg(table, insertEstadoAnterior(QStringLiteral("A"), QStringLiteral("OLD"))),
        QStringLiteral(
            "CREATE TRIGGER TG_REGISTRO_ABATE_CLASSIF_B AFTER UPDATE OF CLASSIFICADO_BANDA_B ON %1 "
            "WHEN NEW.CLASSIFICADO_BANDA_B = 1 AND NVL(OLD.CLASSIFICADO_BANDA_B, 0) <> 1 BEGIN "
            "DELETE FROM MIRVO_PEC.REGISTRO_ABATE_ESTADO_ANTERIOR "
            "WHERE ID_REGISTRO_ABATE = OLD.ID_REGISTRO_ABATE AND BANDA = 'B'; "
            "%2; END")
            .arg(table, insertEstadoAnterior(QStringLiteral("B"), QStringLiteral("OLD"))),
    };
}

QStringList postgresTriggers()
{
    return {
        QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION mirvo_pec.tg_registro_abate_classificacao() RETURNS trigger
LANGUAGE plpgsql AS $f$
BEGIN
  IF TG_OP = 'INSERT' THEN
    IF NEW.classificado = 1 THEN
      NEW.data_classificacao := COALESCE(NEW.data_classificacao, MIRVO_SYSDATE());
      NEW.usuario_classificacao := COALESCE(NEW.usuario_classificacao, MIRVO_USER());
    END IF;
    RETURN NEW;
  END IF;
  IF NEW.classificado = 1 AND COALESCE(OLD.classificado, 0) <> 1 THEN
    DELETE FROM MIRVO_PEC.REGISTRO_ABATE_ESTADO_ANTERIOR
     WHERE ID_REGISTRO_ABATE = OLD.ID_REGISTRO_ABATE AND BANDA = 'A';
    %1;
    NEW.data_classificacao := MIRVO_SYSDATE();
    NEW.usuario_classificacao := MIRVO_USER();
  END IF;
  IF NEW.classificado_banda_b = 1 AND COALESCE(OLD.classificado_banda_b, 0) <> 1 THEN
    DELETE FROM MIRVO_PEC.REGISTRO_ABATE_ESTADO_ANTERIOR
     WHERE ID_REGISTRO_ABATE = OLD.ID_REGISTRO_ABATE AND BANDA = 'B';
    %2;
  END IF;
  RETURN NEW;
END
$f$)sql")
            .arg(insertEstadoAnterior(QStringLiteral("A"), QStringLiteral("OLD")),
                 insertEstadoAnterior(QStringLiteral("B"), QStringLiteral("OLD"))),
        QStringLiteral(
            "CREATE TRIGGER tg_registro_abate_classificacao BEFORE INSERT OR UPDATE OF CLASSIFICADO, "
            "CLASSIFICADO_BANDA_B ON "
            "MIRVO_PEC.REGISTRO_ABATE FOR EACH ROW EXECUTE FUNCTION "
            "mirvo_pec.tg_registro_abate_classificacao()"),
    };
}

} // namespace

QStringList registroAbateTriggers(Engine engine)
{
    switch (engine) {
    case Engine::SQLite:
        return sqliteTriggers();
    case Engine::PostgreSQL:
        return postgresTriggers();
    case Engine::Oracle:
        break;
    }
    return {};
}

QStringList viewsAndFunctions(Engine engine)
{
    if (engine == Engine::Oracle)
        return {};
    QStringList s;
    // Label positions by carcass weighing: the suite's view over the cold store's positions.
    s << QStringLiteral(
        "CREATE VIEW MIRVO.V_POSICAO_ETIQUETA AS SELECT P.ID_ORIGEM ID, P.TIPO, P.DATA_ABATE, "
        "P.LIBERADO_SAIDA FROM MIRVO_PCP.POSICAO_ETIQUETA P");
    if (engine == Engine::PostgreSQL) {
        // The audit log's key comes from its sequence (on the embedded engine the key is the row id).
        s << QStringLiteral("ALTER TABLE MIRVO.LOG_MIRVO ALTER COLUMN ID_LOG_MIRVO SET DEFAULT "
                            "nextval('mirvo.sq_log_mirvo')");
        QString body = procedenciaRebaixadaCamaraSql();
        body.replace(QLatin1String(":ID_CAMARA"), QLatin1String("$1"))
            .replace(QLatin1String(":DATA_ABATE"), QLatin1String("$2"))
            .replace(QLatin1String(":BANDA"), QLatin1String("$3"));
        s << QStringLiteral(
                 "CREATE OR REPLACE FUNCTION "
                 "mirvo_pec.pkg_historico_anomalia__procedencia_rebaixada_camara(numeric, timestamp, "
                 "text) RETURNS integer LANGUAGE sql STABLE AS $f$ %1 $f$")
                 .arg(body);
    }
    return s;
}

} // namespace mirvo::db::schema::parts
