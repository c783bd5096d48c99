/*
 * Builds the ordered list of SQL statements that install Oracle-compatible functions on
 * PostgreSQL. It creates the orafce extension and the mirvo_compat and mirvo schemas, then defines
 * clock, user and company functions, DECODE overloads, number and date TO_CHAR, TO_DATE, LPAD/RPAD
 * and MONTHS_BETWEEN. Each function defined here uses CREATE OR REPLACE and each schema or
 * extension IF NOT EXISTS, so the list can run again on an installed database. Each schema
 * statement precedes the functions created in it, and the statements of
 * postgresDateFormatStatements are spliced in before the two-argument TO_DATE.
 */
#include "database/PostgresCompatibility.h"

namespace mirvo::db {

QStringList postgresCompatibilityStatements()
{
    QStringList s;
    s << QStringLiteral("CREATE EXTENSION IF NOT EXISTS orafce");
    // mirvo_compat is created before any function placed in it. The clock defined next returns
    // mirvo.relogio_fixo when that session setting is non-empty. Otherwise it returns
    // statement_timestamp() shifted by mirvo.relogio_deslocamento seconds, with unset or empty
    // counting as 0, cut to whole seconds, so a shift of '3600' puts the clock one hour ahead.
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
    // Oracle's USER: the session's login role in upper case.
    s << QStringLiteral(
        "CREATE OR REPLACE FUNCTION mirvo_compat.mirvo_user() RETURNS text LANGUAGE sql STABLE "
        "AS $f$ SELECT upper(session_user::text) $f$");
    // Adding N days as N × 86400 seconds lets fractional days through: 0.5 adds twelve hours, and
    // timestamp(0) rounds the result to whole seconds.
    s << QStringLiteral("CREATE OR REPLACE FUNCTION mirvo_compat.mirvo_add_days(timestamp, numeric) RETURNS "
                        "timestamp(0) LANGUAGE sql IMMUTABLE AS $f$ SELECT ($1 + make_interval(secs => $2 * "
                        "86400))::timestamp(0) $f$");

    // The session company set by MIRVO.PKG_MIRVO.SET_EMPRESA.
    s << QStringLiteral("CREATE SCHEMA IF NOT EXISTS mirvo");
    // mirvo.empresa is a session setting; unset or empty reads as company 0.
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
        // Each key type gets every result type, every pair count, and both forms with and without
        // an ELSE default: 7×5×2 overloads with anyelement keys and 10×5×2 with text keys.
        for (const QString& result :
             {QStringLiteral("text"), QStringLiteral("numeric"), QStringLiteral("integer"),
              QStringLiteral("bigint"), QStringLiteral("timestamp")}) {
            // anyelement keys start at four pairs and text keys at one.
            for (int pairs = key == QLatin1String("text") ? 1 : 4; pairs <= 10; ++pairs) {
                for (const bool withDefault : {false, true}) {
                    QStringList arguments{key};
                    QString body = QStringLiteral("SELECT CASE");
                    // n is the position of the next search argument. $1 is the key, so pairs take
                    // $2/$3, $4/$5 and so on, and the default takes the position after the last
                    // pair.
                    int n = 2;
                    for (int p = 0; p < pairs; ++p, n += 2) {
                        arguments << key << result;
                        // The IS NULL test lets a null key match a null search value, as Oracle's
                        // DECODE does, where plain = would yield null.
                        body += QStringLiteral(" WHEN $1 = $%1 OR ($1 IS NULL AND $%1 IS NULL) THEN $%2")
                                    .arg(n)
                                    .arg(n + 1);
                    }
                    // Without a default, an unmatched key gives null, since the CASE has no ELSE.
                    // Example: two pairs with a default give WHEN $1 = $2 … THEN $3 WHEN $1 = $4 …
                    // THEN $5 ELSE $6 over six arguments.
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

    // TO_CHAR of numbers: G and D follow NLS_NUMERIC_CHARACTERS (the suite's default is ',.'). Quoted text of
    // the mask stays as written: while PostgreSQL formats, each literal stands as one private-use
    // character, put back after the separators are chosen.
    s << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION mirvo_compat.to_char(n numeric, fmt text, nls text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE
  chars text;
  mask text := '';
  literals text[] := '{}';
  separators boolean := false;
  c text;
  i integer := 1;
  close integer;
  result text;
BEGIN
  IF n IS NULL OR fmt IS NULL OR fmt = '' THEN
    RETURN NULL;
  END IF;
  chars := substring(nls from '^\s*[Nn][Ll][Ss]_[Nn][Uu][Mm][Ee][Rr][Ii][Cc]_[Cc][Hh][Aa][Rr][Aa][Cc][Tt][Ee][Rr][Ss]\s*=\s*''(..)''\s*$');
  IF chars IS NULL OR substr(chars, 1, 1) = substr(chars, 2, 1) THEN
    RAISE EXCEPTION 'TO_CHAR: parâmetro NLS inválido "%"', nls;
  END IF;
  WHILE i <= length(fmt) LOOP
    c := substr(fmt, i, 1);
    IF c = '"' THEN
      close := strpos(substr(fmt, i + 1), '"');
      IF close = 0 THEN
        close := length(fmt) - i + 1;
      END IF;
      literals := literals || substr(fmt, i + 1, close - 1);
      mask := mask || '"' || chr(57343 + cardinality(literals)) || '"';
      i := i + close + 1;
      CONTINUE;
    END IF;
    c := upper(c);
    IF c = 'G' THEN
      c := ',';
      separators := true;
    ELSIF c = 'D' THEN
      c := '.';
      separators := true;
    END IF;
    mask := mask || c;
    i := i + 1;
  END LOOP;
  result := pg_catalog.to_char(n, mask);
  IF position('#' in result) > 0 THEN
    RETURN repeat('#', length(regexp_replace(fmt, '^[Ff][Mm]', '')) + 1);
  END IF;
  IF separators THEN
    result := translate(result, ',.', substr(chars, 2, 1) || substr(chars, 1, 1));
  END IF;
  FOR k IN 1 .. cardinality(literals) LOOP
    result := replace(result, chr(57343 + k), literals[k]);
  END LOOP;
  RETURN result;
END
$f$)sql");
    // The three-argument to_char above returns NULL for a null number or an empty mask and raises
    // on a malformed or equal-character NLS setting. It maps G and D to ',' and '.' for
    // pg_catalog.to_char, then swaps them with translate: with ',.', 1234.5 under '9G999D99'
    // formats as 1,234.50 and becomes 1.234,50. Any '#' gives the same overflow width as
    // formatNumber. Literal marks stay private-use characters until then, so a '#' in quoted text
    // does not trigger the overflow. nlsDefault's doubled quotes read as
    // NLS_NUMERIC_CHARACTERS=',.'.
    const QString nlsDefault = QStringLiteral("'NLS_NUMERIC_CHARACTERS='',.'''");
    // Each of the five types gets three overloads: with an NLS argument, with the ',.' default,
    // and without a mask; each casts to numeric and reuses the numeric versions.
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
        s << QStringLiteral("CREATE OR REPLACE FUNCTION mirvo_compat.to_char(%1) RETURNS text LANGUAGE sql "
                            "IMMUTABLE AS $f$ SELECT mirvo_compat.to_char($1::numeric) $f$")
                 .arg(type);
    }
    // The two-argument numeric form supplies the same ',.' default.
    s << QStringLiteral(
             "CREATE OR REPLACE FUNCTION mirvo_compat.to_char(numeric, text) RETURNS text LANGUAGE sql "
             "IMMUTABLE AS $f$ SELECT mirvo_compat.to_char($1, $2, %1) $f$")
             .arg(nlsDefault);
    // Without a mask: the plain number with the session's decimal comma and no zero before it (,5), and
    // dates as DD/MM/YYYY.
    s << QStringLiteral("CREATE OR REPLACE FUNCTION mirvo_compat.to_char(numeric) RETURNS text LANGUAGE sql "
                        "IMMUTABLE AS $f$ SELECT replace(regexp_replace(trim_scale($1)::text, '^(-?)0\\.', "
                        "'\\1.'), '.', ',') $f$");
    // The numeric form above uses trim_scale, so 12.50 prints 12,5 and 12.0 prints 12. The
    // timestamp form drops the time of day.
    s << QStringLiteral(
        "CREATE OR REPLACE FUNCTION mirvo_compat.to_char(timestamp) RETURNS text LANGUAGE sql "
        "IMMUTABLE AS $f$ SELECT pg_catalog.to_char($1, 'DD/MM/YYYY') $f$");

    // TO_DATE: a date value loses its time of day (Oracle converts it through DD/MM/YYYY).
    s << QStringLiteral(
        "CREATE OR REPLACE FUNCTION mirvo_compat.to_date(timestamp) RETURNS timestamp(0) LANGUAGE "
        "sql IMMUTABLE AS $f$ SELECT date_trunc('day', $1)::timestamp(0) $f$");
    // Empty text is null, as in Oracle. A text starting with yyyy-mm-dd is cast and cut to its
    // day. A D/M/YYYY text followed by a digit keeps its time through HH24:MI:SS, and anything
    // else is read as DD/MM/YYYY alone.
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
    // The two-argument to_date that follows is STABLE rather than IMMUTABLE because a missing year
    // and month come from mirvo_sysdate(), which follows the session's clock settings. It tests
    // the mask with quoted text removed and DAY/DY removed, since their letters would otherwise
    // count as a year 'Y'; MONTH still matches MON. Day, hour, minute and second always come from
    // the parsed value.
    s << postgresDateFormatStatements();
    // TO_DATE(text, mask): what the mask does not give is the current year and month, the first day,
    // midnight. A text shorter than its mask leaves the rest at those defaults.
    s << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION mirvo_compat.to_date(t text, fmt text) RETURNS timestamp(0)
LANGUAGE plpgsql STABLE AS $f$
DECLARE
  r timestamp;
  today timestamp := mirvo_compat.mirvo_sysdate();
  elements text;
BEGIN
  IF t IS NULL OR t = '' OR fmt IS NULL OR fmt = '' THEN
    RETURN NULL;
  END IF;
  r := pg_catalog.to_timestamp(t, fmt)::timestamp;
  elements := regexp_replace(upper(regexp_replace(fmt, '"[^"]*"', '', 'g')), 'DAY|DY', '', 'g');
  RETURN make_timestamp(
    CASE WHEN elements ~ 'Y|RR' THEN extract(year from r)::integer ELSE extract(year from today)::integer END,
    CASE WHEN elements ~ 'MM|MON|RM' THEN extract(month from r)::integer ELSE extract(month from today)::integer END,
    extract(day from r)::integer, extract(hour from r)::integer, extract(minute from r)::integer,
    extract(second from r))::timestamp(0);
END
$f$)sql");

    // LPAD and RPAD: an empty text is null, and Oracle's texts in SQL end at 4000 characters.
    for (const QString& side : {QStringLiteral("lpad"), QStringLiteral("rpad")}) {
        // Empty texts become null on the way in and out, so padding an empty string, or padding to
        // length zero, yields null; lengths above 4000 are cut to 4000.
        s << QStringLiteral("CREATE OR REPLACE FUNCTION mirvo_compat.%1(text, integer, text) RETURNS text "
                            "LANGUAGE sql IMMUTABLE AS $f$ SELECT NULLIF(pg_catalog.%1(NULLIF($1, ''), "
                            "LEAST($2, 4000), NULLIF($3, '')), '') $f$")
                 .arg(side);
        // The two-argument forms pad with a single blank.
        s << QStringLiteral("CREATE OR REPLACE FUNCTION mirvo_compat.%1(text, integer) RETURNS text "
                            "LANGUAGE sql IMMUTABLE AS $f$ SELECT mirvo_compat.%1($1, $2, ' ') $f$")
                 .arg(side);
    }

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
    // The months_between above follows the same rule as monthsBetween and treats a day as a month
    // end when the next day is the 1st. A null argument gives null.
    return s;
}

} // namespace mirvo::db
