#include "database/EstornoClassificacao.h"
#include "database/ProcedenciaRebaixada.h"
#include "database/SuiteSchemaParts.h"

namespace mirvo::db::schema::parts {

namespace {

// INSERT of the state before a side became classified; `old` is the trigger's name of the old row and
// `clock` the expression of the database clock.
QString insertEstadoAnterior(const QString& banda, const QString& old, const QString& clock)
{
    QStringList values;
    for (const QString& column : colunasEstadoAnterior())
        values << old + QLatin1Char('.') + column;
    return QStringLiteral("INSERT INTO MIRVO_PEC.REGISTRO_ABATE_ESTADO_ANTERIOR (ID_REGISTRO_ABATE, BANDA, "
                          "DATA_REGISTRO, %1) VALUES (%2.ID_REGISTRO_ABATE, '%3', %5, %4)")
        .arg(colunasEstadoAnterior().join(QStringLiteral(", ")), old, banda,
             values.join(QStringLiteral(", ")), clock);
}

// How a SQLite trigger of the slaughter record is written: the stored ones use only the engine's own
// functions, so any client (the sqlite3 shell, a backup tool) can update the table; our connections
// skip them and run session copies that carry the database clock and the session user.
struct SqliteTriggerForm
{
    QString create; // "CREATE TRIGGER X" or "CREATE TEMP TRIGGER IF NOT EXISTS X_SESSAO"
    QString table;  // the table the trigger is on
    QString guard;  // added to every WHEN; %1 is the stored trigger's name
    QString clock;
    QString user;
};

QString sqliteTriggerName(const SqliteTriggerForm& form, const char* name)
{
    return form.create.arg(QString::fromLatin1(name));
}

QString sqliteTriggerGuard(const SqliteTriggerForm& form, const char* name)
{
    return form.guard.contains(QLatin1String("%1")) ? form.guard.arg(QString::fromLatin1(name)) : form.guard;
}

QStringList sqliteTriggers(const SqliteTriggerForm& f)
{
    const QString table = QStringLiteral("MIRVO_PEC.REGISTRO_ABATE");
    return {
        // A record inserted as classified keeps a stamp it brings along (records loaded from history).
        QStringLiteral("%1 AFTER INSERT ON %2 "
                       "WHEN NEW.CLASSIFICADO = 1%6 BEGIN "
                       "UPDATE %3 SET DATA_CLASSIFICACAO = COALESCE(NEW.DATA_CLASSIFICACAO, %4), "
                       "USUARIO_CLASSIFICACAO = COALESCE(NEW.USUARIO_CLASSIFICACAO, %5) "
                       "WHERE ID_REGISTRO_ABATE = NEW.ID_REGISTRO_ABATE; END")
            .arg(sqliteTriggerName(f, "TG_REGISTRO_ABATE_CLASSIF_INS"), f.table, table, f.clock, f.user,
                 sqliteTriggerGuard(f, "TG_REGISTRO_ABATE_CLASSIF_INS")),
        QStringLiteral("%1 AFTER UPDATE OF CLASSIFICADO ON %2 "
                       "WHEN NEW.CLASSIFICADO = 1 AND COALESCE(OLD.CLASSIFICADO, 0) <> 1%6 BEGIN "
                       "DELETE FROM MIRVO_PEC.REGISTRO_ABATE_ESTADO_ANTERIOR "
                       "WHERE ID_REGISTRO_ABATE = OLD.ID_REGISTRO_ABATE AND BANDA = 'A'; "
                       "%7; "
                       "UPDATE %3 SET DATA_CLASSIFICACAO = %4, USUARIO_CLASSIFICACAO = %5 "
                       "WHERE ID_REGISTRO_ABATE = NEW.ID_REGISTRO_ABATE; END")
            .arg(sqliteTriggerName(f, "TG_REGISTRO_ABATE_CLASSIF_A"), f.table, table, f.clock, f.user,
                 sqliteTriggerGuard(f, "TG_REGISTRO_ABATE_CLASSIF_A"),
                 insertEstadoAnterior(QStringLiteral("A"), QStringLiteral("OLD"), f.clock)),
        QStringLiteral(
            "%1 AFTER UPDATE OF CLASSIFICADO_BANDA_B ON %2 "
            "WHEN NEW.CLASSIFICADO_BANDA_B = 1 AND COALESCE(OLD.CLASSIFICADO_BANDA_B, 0) <> 1%3 BEGIN "
            "DELETE FROM MIRVO_PEC.REGISTRO_ABATE_ESTADO_ANTERIOR "
            "WHERE ID_REGISTRO_ABATE = OLD.ID_REGISTRO_ABATE AND BANDA = 'B'; "
            "%4; END")
            .arg(sqliteTriggerName(f, "TG_REGISTRO_ABATE_CLASSIF_B"), f.table,
                 sqliteTriggerGuard(f, "TG_REGISTRO_ABATE_CLASSIF_B"),
                 insertEstadoAnterior(QStringLiteral("B"), QStringLiteral("OLD"), f.clock)),
    };
}

QStringList sqliteStoredTriggers()
{
    return sqliteTriggers({QStringLiteral("CREATE TRIGGER %1"), QStringLiteral("MIRVO_PEC.REGISTRO_ABATE"),
                           QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM pragma_function_list "
                                          "WHERE lower(name) = 'mirvo_sysdate')"),
                           QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')"),
                           QStringLiteral("''")});
}

QStringList postgresTriggers()
{
    // Qualified calls: a client whose search path lacks the compatibility schema still fires the trigger.
    const QString clock = QStringLiteral("mirvo_compat.mirvo_sysdate()");
    return {
        QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION mirvo_pec.tg_registro_abate_classificacao() RETURNS trigger
LANGUAGE plpgsql AS $f$
BEGIN
  IF TG_OP = 'INSERT' THEN
    IF NEW.classificado = 1 THEN
      NEW.data_classificacao := COALESCE(NEW.data_classificacao, mirvo_compat.mirvo_sysdate());
      NEW.usuario_classificacao := COALESCE(NEW.usuario_classificacao, mirvo_compat.mirvo_user());
    END IF;
    RETURN NEW;
  END IF;
  IF NEW.classificado = 1 AND COALESCE(OLD.classificado, 0) <> 1 THEN
    DELETE FROM MIRVO_PEC.REGISTRO_ABATE_ESTADO_ANTERIOR
     WHERE ID_REGISTRO_ABATE = OLD.ID_REGISTRO_ABATE AND BANDA = 'A';
    %1;
    NEW.data_classificacao := mirvo_compat.mirvo_sysdate();
    NEW.usuario_classificacao := mirvo_compat.mirvo_user();
  END IF;
  IF NEW.classificado_banda_b = 1 AND COALESCE(OLD.classificado_banda_b, 0) <> 1 THEN
    DELETE FROM MIRVO_PEC.REGISTRO_ABATE_ESTADO_ANTERIOR
     WHERE ID_REGISTRO_ABATE = OLD.ID_REGISTRO_ABATE AND BANDA = 'B';
    %2;
  END IF;
  RETURN NEW;
END
$f$)sql")
            .arg(insertEstadoAnterior(QStringLiteral("A"), QStringLiteral("OLD"), clock),
                 insertEstadoAnterior(QStringLiteral("B"), QStringLiteral("OLD"), clock)),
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
        return sqliteStoredTriggers();
    case Engine::PostgreSQL:
        return postgresTriggers();
    case Engine::Oracle:
        break;
    }
    return {};
}

QStringList sqliteSessionTriggers()
{
    // A session copy acts only while its stored trigger exists, so a database that lost one is as unfit
    // for the station as for any other client.
    return sqliteTriggers(
        {QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1_SESSAO"),
         QStringLiteral("main.MIRVO_PEC__REGISTRO_ABATE"),
         QStringLiteral(" AND EXISTS (SELECT 1 FROM main.sqlite_master WHERE type = 'trigger' "
                        "AND name = '%1')"),
         QStringLiteral("MIRVO_SYSDATE()"), QStringLiteral("MIRVO_USER()")});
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
