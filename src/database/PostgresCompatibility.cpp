#include "database/PostgresCompatibility.h"

namespace mirvo::db {

QStringList postgresCompatibilityStatements()
{
    QStringList s;
    s << QStringLiteral("CREATE EXTENSION IF NOT EXISTS orafce");
    s << QStringLiteral("CREATE SCHEMA IF NOT EXISTS mirvo_compat");

    // The database clock: fixed or shifted by the session settings that tests use.
    s << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION mirvo_compat.mirvo_sysdate() RETURNS timestamp(0) LANGUAGE plpgsql STABLE AS $f$
DECLARE
  fixo text := current_setting('mirvo.relogio_fixo', true);
  deslocamento text := current_setting('mirvo.relogio_deslocamento', true);
BEGIN
  IF fixo IS NOT NULL AND fixo <> '' THEN
    RETURN fixo::timestamp(0);
  END IF;
  RETURN date_trunc('second', statement_timestamp()::timestamp
         + make_interval(secs => COALESCE(NULLIF(deslocamento, '')::bigint, 0)))::timestamp(0);
END
$f$)sql");
    s << QStringLiteral(
        "CREATE OR REPLACE FUNCTION mirvo_compat.mirvo_user() RETURNS text LANGUAGE sql STABLE "
        "AS $f$ SELECT upper(session_user::text) $f$");
    s << QStringLiteral("CREATE OR REPLACE FUNCTION mirvo_compat.mirvo_add_days(timestamp, numeric) RETURNS "
                        "timestamp(0) LANGUAGE sql IMMUTABLE AS $f$ SELECT ($1 + make_interval(secs => $2 * "
                        "86400))::timestamp(0) $f$");

    // The session company set by MIRVO.PKG_MIRVO.SET_EMPRESA.
    s << QStringLiteral("CREATE SCHEMA IF NOT EXISTS mirvo");
    s << QStringLiteral(
        "CREATE OR REPLACE FUNCTION mirvo.pkg_mirvo__get_empresa() RETURNS integer LANGUAGE sql "
        "STABLE AS $f$ SELECT COALESCE(NULLIF(current_setting('mirvo.empresa', true), ''), '0')::integer "
        "$f$");
    // NVL of two untyped values (a bound text and a literal) is text, as in Oracle.
    s << QStringLiteral("CREATE OR REPLACE FUNCTION mirvo_compat.nvl(text, text) RETURNS text LANGUAGE sql "
                        "IMMUTABLE AS $f$ SELECT COALESCE($1, $2) $f$");

    // DECODE with more search/result pairs than orafce offers (Oracle allows up to 255 arguments), and with
    // text keys, so that a bound text compared with literals resolves as text.
    for (const QString& key : {QStringLiteral("anyelement"), QStringLiteral("text")}) {
        for (const QString& result :
             {QStringLiteral("text"), QStringLiteral("numeric"), QStringLiteral("integer"),
              QStringLiteral("bigint"), QStringLiteral("timestamp")}) {
            for (int pairs = key == QLatin1String("text") ? 1 : 4; pairs <= 10; ++pairs) {
                for (const bool withDefault : {false, true}) {
                    QStringList arguments{key};
                    QString body = QStringLiteral("SELECT CASE");
                    int n = 2;
                    for (int p = 0; p < pairs; ++p, n += 2) {
                        arguments << key << result;
                        body += QStringLiteral(" WHEN $1 = $%1 OR ($1 IS NULL AND $%1 IS NULL) THEN $%2")
                                    .arg(n)
                                    .arg(n + 1);
                    }
                    if (withDefault) {
                        arguments << result;
                        body += QStringLiteral(" ELSE $%1").arg(n);
                    }
                    body += QStringLiteral(" END");
                    s << QStringLiteral(
                             "CREATE OR REPLACE FUNCTION mirvo_compat.decode(%1) RETURNS %2 LANGUAGE sql "
                             "IMMUTABLE AS $f$ %3 $f$")
                             .arg(arguments.join(QStringLiteral(", ")), result, body);
                }
            }
        }
    }

    // TO_CHAR of numbers: G and D follow NLS_NUMERIC_CHARACTERS (the suite's default is ',.').
    s << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION mirvo_compat.to_char(n numeric, fmt text, nls text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE
  chars text;
  mask text;
  result text;
BEGIN
  IF n IS NULL OR fmt IS NULL THEN
    RETURN NULL;
  END IF;
  chars := substring(nls from '^\s*[Nn][Ll][Ss]_[Nn][Uu][Mm][Ee][Rr][Ii][Cc]_[Cc][Hh][Aa][Rr][Aa][Cc][Tt][Ee][Rr][Ss]\s*=\s*''(..)''\s*$');
  IF chars IS NULL OR substr(chars, 1, 1) = substr(chars, 2, 1) THEN
    RAISE EXCEPTION 'TO_CHAR: parâmetro NLS inválido "%"', nls;
  END IF;
  mask := upper(fmt);
  IF mask ~ '[GD]' THEN
    result := pg_catalog.to_char(n, translate(mask, 'GD', ',.'));
    result := translate(result, ',.', substr(chars, 2, 1) || substr(chars, 1, 1));
  ELSE
    result := pg_catalog.to_char(n, mask);
  END IF;
  IF position('#' in result) > 0 THEN
    RETURN repeat('#', length(regexp_replace(fmt, '^[Ff][Mm]', '')) + 1);
  END IF;
  RETURN result;
END
$f$)sql");
    const QString nlsDefault = QStringLiteral("'NLS_NUMERIC_CHARACTERS='',.'''");
    for (const QString& type :
         {QStringLiteral("double precision"), QStringLiteral("integer"), QStringLiteral("bigint"),
          QStringLiteral("real"), QStringLiteral("smallint")}) {
        s << QStringLiteral(
                 "CREATE OR REPLACE FUNCTION mirvo_compat.to_char(%1, text, text) RETURNS text LANGUAGE "
                 "sql IMMUTABLE AS $f$ SELECT mirvo_compat.to_char($1::numeric, $2, $3) $f$")
                 .arg(type);
        s << QStringLiteral("CREATE OR REPLACE FUNCTION mirvo_compat.to_char(%1, text) RETURNS text LANGUAGE "
                            "sql IMMUTABLE AS $f$ SELECT mirvo_compat.to_char($1::numeric, $2, %2) $f$")
                 .arg(type, nlsDefault);
    }
    s << QStringLiteral(
             "CREATE OR REPLACE FUNCTION mirvo_compat.to_char(numeric, text) RETURNS text LANGUAGE sql "
             "IMMUTABLE AS $f$ SELECT mirvo_compat.to_char($1, $2, %1) $f$")
             .arg(nlsDefault);
    // Without a mask: the plain number with the session's decimal comma, and dates as DD/MM/YYYY.
    s << QStringLiteral("CREATE OR REPLACE FUNCTION mirvo_compat.to_char(numeric) RETURNS text LANGUAGE sql "
                        "IMMUTABLE AS $f$ SELECT replace(trim_scale($1)::text, '.', ',') $f$");
    s << QStringLiteral(
        "CREATE OR REPLACE FUNCTION mirvo_compat.to_char(timestamp) RETURNS text LANGUAGE sql "
        "IMMUTABLE AS $f$ SELECT pg_catalog.to_char($1, 'DD/MM/YYYY') $f$");

    // TO_DATE: a date value loses its time of day (Oracle converts it through DD/MM/YYYY).
    s << QStringLiteral(
        "CREATE OR REPLACE FUNCTION mirvo_compat.to_date(timestamp) RETURNS timestamp(0) LANGUAGE "
        "sql IMMUTABLE AS $f$ SELECT date_trunc('day', $1)::timestamp(0) $f$");
    s << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION mirvo_compat.to_date(t text) RETURNS timestamp(0) LANGUAGE plpgsql IMMUTABLE AS $f$
BEGIN
  IF t IS NULL OR t = '' THEN
    RETURN NULL;
  END IF;
  IF t ~ '^\d{4}-\d{2}-\d{2}' THEN
    RETURN date_trunc('day', t::timestamp)::timestamp(0);
  END IF;
  IF t ~ '^\s*\d{1,2}/\d{1,2}/\d{4}\s+\d' THEN
    RETURN to_timestamp(t, 'DD/MM/YYYY HH24:MI:SS')::timestamp(0);
  END IF;
  RETURN to_timestamp(t, 'DD/MM/YYYY')::timestamp(0);
END
$f$)sql");
    s << QStringLiteral(
        "CREATE OR REPLACE FUNCTION mirvo_compat.to_date(text, text) RETURNS timestamp(0) LANGUAGE "
        "sql STABLE AS $f$ SELECT to_timestamp($1, $2)::timestamp(0) $f$");

    // MONTHS_BETWEEN over timestamps, by Oracle's rule.
    s << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION mirvo_compat.months_between(a timestamp, b timestamp) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE
  months integer;
  last_a boolean;
  last_b boolean;
BEGIN
  IF a IS NULL OR b IS NULL THEN
    RETURN NULL;
  END IF;
  months := (extract(year from a)::integer - extract(year from b)::integer) * 12
            + extract(month from a)::integer - extract(month from b)::integer;
  last_a := extract(day from a + interval '1 day') = 1;
  last_b := extract(day from b + interval '1 day') = 1;
  IF extract(day from a) = extract(day from b) OR (last_a AND last_b) THEN
    RETURN months;
  END IF;
  RETURN months + (extract(day from a) - extract(day from b)) / 31.0
         + (extract(epoch from a::time) - extract(epoch from b::time)) / (86400.0 * 31.0);
END
$f$)sql");
    return s;
}

} // namespace mirvo::db
