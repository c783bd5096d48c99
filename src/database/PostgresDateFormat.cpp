/*
 * Builds the PostgreSQL statements that define mirvo_compat.to_char for dates and timestamps the
 * way Oracle reads its date masks, and the helper that picks the language of month and day names.
 * The three-argument timestamp function does the work. The two-argument timestamp form sends plain
 * numeric masks straight to pg_catalog.to_char and everything else to it. The date forms cast to
 * timestamp and call the timestamp forms. In names, a lower-case first letter gives lower case and
 * a lower-case second letter gives initial capitals; AM, PM, A.M. and P.M. print the time's own
 * meridian, whichever is written.
 */
#include "database/PostgresCompatibility.h"

namespace mirvo::db {

// One element at a time, longest first, as oracle::formatDate does: numbers through PostgreSQL's own
// to_char (whose FM suppresses the padding of one element), names in the session's language, whose
// case follows the element's (MONTH, Month, month).
QStringList postgresDateFormatStatements()
{
    QStringList s;
    // Returns 'PT' or 'EN'. It reads the NLS argument; when that is null, the session setting
    // mirvo.nls_date_language (an empty setting counts as unset); otherwise Brazilian Portuguese.
    // A bare language and the full clause are both accepted, in any case and with spaces
    // collapsed. For example, "nls_date_language = 'American'" is upper-cased, loses its prefix,
    // must have the '=', loses the quotes and gives 'EN'. Any other language, or a clause without
    // '=', raises an error.
    s << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION mirvo_compat.nls_date_language(nls text) RETURNS text
LANGUAGE plpgsql STABLE AS $f$
DECLARE
  name text := upper(btrim(COALESCE(nls, NULLIF(current_setting('mirvo.nls_date_language', true), ''),
                                    'BRAZILIAN PORTUGUESE')));
BEGIN
  IF name LIKE 'NLS_DATE_LANGUAGE%' THEN
    name := btrim(substr(name, length('NLS_DATE_LANGUAGE') + 1));
    IF left(name, 1) <> '=' THEN
      RAISE EXCEPTION 'TO_CHAR: parâmetro NLS inválido "%"', nls;
    END IF;
    name := btrim(substr(name, 2));
    IF length(name) >= 2 AND left(name, 1) = '''' AND right(name, 1) = '''' THEN
      name := btrim(substr(name, 2, length(name) - 2));
    END IF;
  END IF;
  name := regexp_replace(name, '\s+', ' ', 'g');
  IF name IN ('BRAZILIAN PORTUGUESE', 'PORTUGUESE') THEN
    RETURN 'PT';
  ELSIF name IN ('AMERICAN', 'ENGLISH') THEN
    RETURN 'EN';
  END IF;
  RAISE EXCEPTION 'TO_CHAR: parâmetro NLS inválido "%"', nls;
END
$f$)sql");
    // Gives null for a null timestamp or mask or an empty mask. The mask is read left to right,
    // taking at each position the first entry of elements that matches in any case, so HH24 wins
    // over HH and MONTH over MON. Quoted text is copied without its quotes (an unclosed quote runs
    // to the end) and any other character as is. FM toggles fill; FX is ignored. Numbers go to
    // pg_catalog.to_char one element at a time, with RR, RRRR and HH renamed. Unfilled names pad
    // to their list's longest: Portuguese 'Month' for March pads MARÇO to nine letters, giving
    // 'Março    '.
    s << QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION mirvo_compat.to_char(t timestamp, fmt text, nls text) RETURNS text
LANGUAGE plpgsql STABLE AS $f$
DECLARE
  elements constant text[] := ARRAY['SSSSS', 'HH24', 'HH12', 'MONTH', 'YYYY', 'RRRR', 'IYYY', 'A.M.', 'P.M.',
    'DDD', 'DAY', 'YYY', 'MON', 'HH', 'MI', 'SS', 'MM', 'DD', 'DY', 'YY', 'RR', 'AM', 'PM', 'IW', 'WW', 'FM',
    'FX', 'Q', 'W', 'J', 'D', 'Y'];
  numbers constant text[] := ARRAY['YYYY', 'RRRR', 'IYYY', 'YYY', 'YY', 'RR', 'Y', 'MM', 'DDD', 'DD', 'D',
    'HH24', 'HH', 'HH12', 'MI', 'SS', 'IW', 'WW', 'Q', 'W', 'J'];
  months text[];
  short_months text[];
  days text[];
  short_days text[];
  language text;
  fill boolean := false;
  result text := '';
  i integer := 1;
  close integer;
  e text;
  code text;
  word text;
  dow integer := extract(dow from t)::integer + 1;
BEGIN
  IF t IS NULL OR fmt IS NULL OR fmt = '' THEN
    RETURN NULL;
  END IF;
  language := mirvo_compat.nls_date_language(nls);
  IF language = 'EN' THEN
    months := ARRAY['JANUARY', 'FEBRUARY', 'MARCH', 'APRIL', 'MAY', 'JUNE', 'JULY', 'AUGUST', 'SEPTEMBER',
                    'OCTOBER', 'NOVEMBER', 'DECEMBER'];
    short_months := ARRAY['JAN', 'FEB', 'MAR', 'APR', 'MAY', 'JUN', 'JUL', 'AUG', 'SEP', 'OCT', 'NOV', 'DEC'];
    days := ARRAY['SUNDAY', 'MONDAY', 'TUESDAY', 'WEDNESDAY', 'THURSDAY', 'FRIDAY', 'SATURDAY'];
    short_days := ARRAY['SUN', 'MON', 'TUE', 'WED', 'THU', 'FRI', 'SAT'];
  ELSE
    months := ARRAY['JANEIRO', 'FEVEREIRO', 'MARÇO', 'ABRIL', 'MAIO', 'JUNHO', 'JULHO', 'AGOSTO', 'SETEMBRO',
                    'OUTUBRO', 'NOVEMBRO', 'DEZEMBRO'];
    short_months := ARRAY['JAN', 'FEV', 'MAR', 'ABR', 'MAI', 'JUN', 'JUL', 'AGO', 'SET', 'OUT', 'NOV', 'DEZ'];
    days := ARRAY['DOMINGO', 'SEGUNDA-FEIRA', 'TERÇA-FEIRA', 'QUARTA-FEIRA', 'QUINTA-FEIRA', 'SEXTA-FEIRA',
                  'SÁBADO'];
    short_days := ARRAY['DOM', 'SEG', 'TER', 'QUA', 'QUI', 'SEX', 'SÁB'];
  END IF;
  WHILE i <= length(fmt) LOOP
    e := NULL;
    FOREACH code IN ARRAY elements LOOP
      IF upper(substr(fmt, i, length(code))) = code THEN
        e := substr(fmt, i, length(code));
        EXIT;
      END IF;
    END LOOP;
    IF e IS NULL THEN
      IF substr(fmt, i, 1) = '"' THEN
        close := strpos(substr(fmt, i + 1), '"');
        IF close = 0 THEN
          close := length(fmt) - i + 1;
        END IF;
        result := result || substr(fmt, i + 1, close - 1);
        i := i + close + 1;
      ELSE
        result := result || substr(fmt, i, 1);
        i := i + 1;
      END IF;
      CONTINUE;
    END IF;
    i := i + length(e);
    code := upper(e);
    word := NULL;
    IF code = 'FM' THEN
      fill := NOT fill;
    ELSIF code = 'FX' THEN
      NULL;
    ELSIF code = 'SSSSS' THEN
      result := result || CASE WHEN fill THEN extract(epoch from t::time)::integer::text
                                ELSE lpad(extract(epoch from t::time)::integer::text, 5, '0') END;
    ELSIF code = ANY (numbers) THEN
      code := CASE code WHEN 'RRRR' THEN 'YYYY' WHEN 'RR' THEN 'YY' WHEN 'HH' THEN 'HH12' ELSE code END;
      result := result || pg_catalog.to_char(t, CASE WHEN fill THEN 'FM' ELSE '' END || code);
    ELSIF code = 'MONTH' THEN
      word := months[extract(month from t)::integer];
      IF NOT fill THEN
        word := rpad(word, (SELECT max(length(m)) FROM unnest(months) m));
      END IF;
    ELSIF code = 'DAY' THEN
      word := days[dow];
      IF NOT fill THEN
        word := rpad(word, (SELECT max(length(d)) FROM unnest(days) d));
      END IF;
    ELSIF code = 'MON' THEN
      word := short_months[extract(month from t)::integer];
    ELSIF code = 'DY' THEN
      word := short_days[dow];
    ELSE
      word := CASE WHEN extract(hour from t) < 12 THEN 'AM' ELSE 'PM' END;
      IF position('.' in code) > 0 THEN
        word := left(word, 1) || '.' || right(word, 1) || '.';
      END IF;
      IF left(e, 1) <> upper(left(e, 1)) THEN
        word := lower(word);
      END IF;
      result := result || word;
      word := NULL;
    END IF;
    IF word IS NOT NULL THEN
      IF left(e, 1) <> upper(left(e, 1)) THEN
        word := lower(word);
      ELSIF length(e) > 1 AND substr(e, 2, 1) <> upper(substr(e, 2, 1)) THEN
        word := initcap(word);
      END IF;
      result := result || word;
    END IF;
  END LOOP;
  RETURN result;
END
$f$)sql");
    // A mask of plain numbers and separators ('HH24:MI:SS', 'DD/MM/YYYY') reads the same to both engines and
    // goes straight to the server's own to_char: the element loop above costs fifty times more per row.
    s << QStringLiteral(
        "CREATE OR REPLACE FUNCTION mirvo_compat.to_char(timestamp, text) RETURNS text LANGUAGE sql "
        "STABLE AS $f$ SELECT CASE WHEN $2 ~ '^(YYYY|MM|DD|HH24|MI|SS|[/:. -])+$' "
        "THEN pg_catalog.to_char($1, $2) ELSE mirvo_compat.to_char($1, $2, NULL) END $f$");
    // Created after the two-argument timestamp function, which PostgreSQL by default resolves when
    // it checks this SQL-language body at creation. The cast lets a date take the same fast path
    // for plain numeric masks.
    s << QStringLiteral(
        "CREATE OR REPLACE FUNCTION mirvo_compat.to_char(date, text) RETURNS text LANGUAGE sql "
        "STABLE AS $f$ SELECT mirvo_compat.to_char($1::timestamp, $2) $f$");
    // A date with an NLS argument always goes through the element loop, since only that form reads
    // the language.
    s << QStringLiteral("CREATE OR REPLACE FUNCTION mirvo_compat.to_char(date, text, text) RETURNS text "
                        "LANGUAGE sql STABLE AS $f$ SELECT mirvo_compat.to_char($1::timestamp, $2, $3) $f$");
    return s;
}

} // namespace mirvo::db
