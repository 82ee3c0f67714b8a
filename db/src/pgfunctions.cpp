// The Access functions as PostgreSQL functions, giving the answers of our
// SQLite extension (db/sqlext/access_functions.cpp): the same date texts
// read, two-digit years 00-29 as 2000-2029, NULL instead of an error for
// anything that is not a date or a number, and Format rounding the exact
// binary value with exact halves away from zero.
//
// PostgreSQL is typed where SQLite is not, so each function that takes a date
// has one overload per kind of value the system's SQL hands it: a text (a
// literal or a text column), a timestamp (a column) and a number (an Access
// date serial). The overloads are made here from one line each; the work is
// done by helpers named access_*. Dates come back as timestamps (the columns'
// type), whose text is the stored form "YYYY-MM-DD HH:MM:SS".
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "kdb/postgres.h"

namespace kdb {
namespace {

// A helper written in full: head is "name(params) returns type language lang".
struct Helper {
    const char* head;
    const char* body;
};

// Every helper is immutable and callable in parallel; those not strict take
// NULL arguments on purpose.
const Helper kHelpers[] = {
    // A text read as a number: leading white space, a sign, digits with one
    // point, an exponent, then white space (SQLite's rule for a numeric
    // text) or, with blank_tail, only blanks (what CDate's strtod allows).
    // NULL when it is not a number; out of range gives +-Infinity or 0, as
    // strtod does, never an error.
    {"access_number(t text, blank_tail boolean) returns double precision language plpgsql strict",
     R"(
declare
  m text[];
  digits text;
  lead int;
  mag numeric;
  num text;
  v numeric;
begin
  m := regexp_match(t, '^[[:space:]]*([+-]?)([0-9]*)(?:[.]([0-9]*))?(?:[eE]([+-]?[0-9]+))?'
                       || case when blank_tail then '[[:blank:]]*$' else '[[:space:]]*$' end);
  if m is null or (m[2] = '' and coalesce(m[3], '') = '') then
    return null;
  end if;
  digits := m[2] || coalesce(m[3], '');
  lead := length(digits) - length(ltrim(digits, '0'));
  if lead = length(digits) then
    return 0;
  end if;
  -- the value is 0.<digits without leading zeros> times 10 ^ mag
  mag := length(m[2]) - lead + coalesce(m[4], '0')::numeric;
  if mag > 310 then
    return case when m[1] = '-' then '-Infinity' else 'Infinity' end::double precision;
  elsif mag < -330 then
    return 0;
  end if;
  num := m[1] || m[2] || coalesce('.' || m[3], '') || coalesce('e' || m[4], '');
  if mag > 300 then
    v := num::numeric;
    -- beyond the half-way point above the largest double, strtod overflows
    if abs(v) >= 2::numeric ^ 1024 - 2::numeric ^ 970 then
      return case when v < 0 then '-Infinity' else 'Infinity' end::double precision;
    end if;
  elsif mag < -300 then
    -- at or below half the smallest double, strtod gives 0
    if abs(num::numeric) * 2::numeric ^ 1075 <= 1 then
      return 0;
    end if;
  end if;
  return num::double precision;
end)"},

    // A valid date and time, or NULL: years 100-9999, days of the month.
    {"access_make(y int, mo int, d int, h int, mi int, s int) returns timestamp language sql strict",
     R"(
select case
  when y between 100 and 9999 and mo between 1 and 12 and d >= 1
       and d <= case when mo = 2 then case when (y % 4 = 0 and y % 100 <> 0) or y % 400 = 0 then 29 else 28 end
                     when mo in (4, 6, 9, 11) then 30 else 31 end
       and h between 0 and 23 and mi between 0 and 59 and s between 0 and 59
  then make_timestamp(y, mo, d, h, mi, s) end
)"},

    // The hour of h[:mm[:ss]] followed by AM or PM (mark), 1-12; NULL when
    // the hour does not fit the mark.
    {"access_hour(h int, mark text) returns int language sql",
     R"(
select case when mark is null then h when h between 1 and 12 then h % 12 + case when upper(mark) = 'PM' then 12 else 0 end end
)"},

    // An Access date serial: whole days since 1899-12-30, the fraction the
    // time of day (counted forward also for negative serials), to the
    // nearest second with halves up.
    {"access_date(v double precision) returns timestamp language plpgsql strict",
     R"(
declare
  whole double precision;
  x double precision;
  r timestamp;
begin
  if v = 'NaN' or abs(v) > 3e6 then
    return null;
  end if;
  whole := trunc(v);
  x := abs(v - whole) * 86400.0;
  r := timestamp '1899-12-30' + make_interval(days => whole::int,
         secs => case when x - floor(x) >= 0.5 then ceil(x) else floor(x) end);
  if extract(year from r) between 100 and 9999 then
    return r;
  end if;
  return null;
end)"},

    // A timestamp of a column, to the second; NULL outside years 100-9999.
    {"access_date(v timestamp) returns timestamp language sql strict",
     R"(
select case when extract(year from v) between 100 and 9999 then date_trunc('second', v) end
)"},

    // Text as Access's CDate reads it, month first: m/d/yy and m/d/yyyy (also
    // with - or .), each with an optional h:mm[:ss] and AM/PM; ISO
    // yyyy-mm-dd with an optional time (also after T); a time alone (on day
    // 0, 1899-12-30); a number as a date serial.
    {"access_date(t text) returns timestamp language plpgsql strict",
     R"(
declare
  s text := ltrim(t, ' ' || chr(9));
  m text[];
  tm text[];
  rest text;
  y int;
  mo int;
  d int;
  time_re constant text :=
    '^([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2})(?:[.][0-9]*)?)?[[:blank:]]*(AM|PM)?[[:blank:]]*$';
begin
  m := regexp_match(s, '^([0-9]+)([-/.])([0-9]+)([-/.])([0-9]+)(.*)$');
  if m is not null then
    if m[2] <> m[4] or length(m[1]) > 4 or length(m[3]) > 2 or length(m[5]) > 4 then
      return null;
    end if;
    if length(m[1]) = 4 and m[2] = '-' then
      if length(m[5]) > 2 then
        return null;
      end if;
      y := m[1]::int;
      mo := m[3]::int;
      d := m[5]::int;
      if left(m[6], 1) = 'T' then
        rest := substr(m[6], 2);
        if rest = '' then
          return null;
        end if;
      end if;
    else
      if length(m[1]) > 2 then
        return null;
      end if;
      mo := m[1]::int;
      d := m[3]::int;
      y := m[5]::int;
      if length(m[5]) <= 2 then
        y := case when y < 30 then 2000 + y else 1900 + y end;
      end if;
    end if;
    if rest is null then
      rest := m[6];
      if rest ~ '^[[:blank:]]*$' then
        rest := '';
      elsif rest ~ '^[[:blank:]]' then
        rest := ltrim(rest, ' ' || chr(9));
      else
        return null;
      end if;
    end if;
    if rest = '' then
      return access_make(y, mo, d, 0, 0, 0);
    end if;
    tm := regexp_match(rest, time_re, 'i');
    return access_make(y, mo, d, access_hour(tm[1]::int, tm[4]), tm[2]::int, coalesce(tm[3]::int, 0));
  end if;
  if s ~ '^[0-9]' then
    tm := regexp_match(s, time_re, 'i');
    if tm is not null then
      return access_make(1899, 12, 30, access_hour(tm[1]::int, tm[4]), tm[2]::int, coalesce(tm[3]::int, 0));
    end if;
  end if;
  return access_date(access_number(t, true));
end)"},

    // Weekday(d, first): 1 = Sunday; first 1-7 (0 = Sunday) starts the week.
    {"access_weekday(d timestamp, week_start double precision) returns integer language sql",
     R"(
select case
  when d is null then null
  when week_start is null or trunc(week_start) between 0 and 1 then extract(dow from d)::int + 1
  when trunc(week_start) between 2 and 7 then (extract(dow from d)::int + 1 - trunc(week_start)::int + 7) % 7 + 1
end
)"},

    // DatePart: week 1 holds January 1, weeks start on Sunday.
    {"access_datepart(iv text, d timestamp) returns integer language sql strict",
     R"(
select case lower(iv)
  when 'yyyy' then extract(year from d)::int
  when 'q' then (extract(month from d)::int - 1) / 3 + 1
  when 'm' then extract(month from d)::int
  when 'y' then extract(doy from d)::int
  when 'd' then extract(day from d)::int
  when 'w' then extract(dow from d)::int + 1
  when 'ww' then (extract(doy from d)::int - 1 + extract(dow from date_trunc('year', d))::int) / 7 + 1
  when 'h' then extract(hour from d)::int
  when 'n' then extract(minute from d)::int
  when 's' then floor(extract(second from d))::int
end
)"},

    // DateAdd: month steps clip the day (Jan 31 + 1 month = Feb 28/29); the
    // fraction of n is dropped; a result outside years 100-9999 is NULL.
    {"access_dateadd(iv text, n double precision, d timestamp) returns timestamp language plpgsql strict",
     R"(
declare
  k numeric;
  months numeric;
  secs numeric;
  total numeric;
  y int;
  mo int;
  dim int;
begin
  if n in ('Infinity', '-Infinity', 'NaN') then
    return null;
  end if;
  k := trunc(n)::numeric;
  case lower(iv)
    when 'yyyy' then months := k * 12;
    when 'q' then months := k * 3;
    when 'm' then months := k;
    when 'ww' then secs := k * 604800;
    when 'h' then secs := k * 3600;
    when 'n' then secs := k * 60;
    when 's' then secs := k;
    when 'd', 'y', 'w' then secs := k * 86400;
    else return null;
  end case;
  if months is not null then
    total := extract(year from d) * 12 + extract(month from d) - 1 + months;
    if total < 1200 or total > 119999 then
      return null;
    end if;
    y := floor(total / 12)::int;
    mo := (total - y * 12)::int + 1;
    dim := extract(day from make_date(y, mo, 1) + interval '1 month - 1 day')::int;
    return make_timestamp(y, mo, least(extract(day from d)::int, dim),
                          extract(hour from d)::int, extract(minute from d)::int, extract(second from d));
  end if;
  total := extract(epoch from d) + secs;
  if total < -59011459200 or total >= 253402300800 then
    return null;
  end if;
  return timestamp '1970-01-01' + make_interval(days => floor(total / 86400)::int,
                                                secs => (total - floor(total / 86400) * 86400)::double precision);
end)"},

    // DateDiff counts the boundaries crossed between the dates: yyyy from
    // 12/31 to 1/1 is 1; d counts midnights, ww Sundays, w whole weeks.
    {"access_datediff(iv text, a timestamp, b timestamp) returns bigint language sql strict",
     R"(
select case lower(iv)
  when 'yyyy' then extract(year from b)::bigint - extract(year from a)::bigint
  when 'q' then (extract(year from b)::bigint * 4 + (extract(month from b)::bigint - 1) / 3)
              - (extract(year from a)::bigint * 4 + (extract(month from a)::bigint - 1) / 3)
  when 'm' then (extract(year from b)::bigint * 12 + extract(month from b)::bigint)
              - (extract(year from a)::bigint * 12 + extract(month from a)::bigint)
  when 'w' then ((b::date - date '1970-01-01') - (a::date - date '1970-01-01')) / 7
  when 'ww' then floor(((b::date - date '1970-01-01') + 4) / 7.0)::bigint
               - floor(((a::date - date '1970-01-01') + 4) / 7.0)::bigint
  when 'h' then extract(epoch from b)::bigint / 3600 - extract(epoch from a)::bigint / 3600
  when 'n' then extract(epoch from b)::bigint / 60 - extract(epoch from a)::bigint / 60
  when 's' then extract(epoch from b)::bigint - extract(epoch from a)::bigint
  when 'd' then (b::date - a::date)::bigint
  when 'y' then (b::date - a::date)::bigint
end
)"},

    // Int rounds down, Fix toward zero; a result beyond 9e18 is NULL.
    {"access_intfix(v double precision, toward_zero boolean) returns bigint language sql strict",
     R"(
select case when abs(r) < 9e18 then r::bigint end
from (select case when toward_zero then trunc(v) else floor(v) end as r) x
)"},

    // A text of digits alone is a whole number exactly; any other numeric
    // text goes through a double, as in SQLite; other texts give NULL.
    {"access_intfix(t text, toward_zero boolean) returns bigint language plpgsql strict",
     R"(
declare
  n numeric;
begin
  if t ~ '^[[:space:]]*[+-]?[0-9]+[[:space:]]*$' and length(t) < 40 then
    n := trim(t, ' ' || chr(9) || chr(10) || chr(11) || chr(12) || chr(13))::numeric;
    if n between -9223372036854775808 and 9223372036854775807 then
      return n::bigint;
    end if;
  end if;
  return access_intfix(access_number(t, false), toward_zero);
end)"},

    // Val reads the leading number of a text, skipping blanks anywhere in it
    // (Val(' 1 2.5x') = 12.5); 0 when there is none.
    {"val(t text) returns double precision language plpgsql strict",
     R"(
declare
  s text := translate(t, ' ' || chr(9) || chr(10) || chr(13), '');
  digits text := '';
  point boolean := false;
  expo boolean := false;
  c text;
  m text;
begin
  for i in 1 .. length(s) loop
    c := substr(s, i, 1);
    if c between '0' and '9' or (c in ('-', '+') and (digits = '' or right(digits, 1) = 'e')) then
      digits := digits || c;
    elsif c = '.' and not point and not expo then
      point := true;
      digits := digits || c;
    elsif c in ('e', 'E') and not expo and digits <> '' then
      expo := true;
      digits := digits || 'e';
    else
      exit;
    end if;
  end loop;
  m := substring(digits from '^[+-]?(?:[0-9]+[.]?[0-9]*|[.][0-9]+)(?:e[+-]?[0-9]+)?');
  return coalesce(access_number(m, false), 0);
end)"},

    // Left, Right and Mid count from 1; a negative count or a start below 1
    // gives NULL (Access stops with an error).
    {"access_left(s text, n double precision) returns text language sql strict",
     R"(
select case when trunc(n) >= 0 then left(s, least(trunc(n), length(s))::int) end
)"},
    {"access_right(s text, n double precision) returns text language sql strict",
     R"(
select case when trunc(n) >= 0 then right(s, least(trunc(n), length(s))::int) end
)"},
    {"mid(s text, start double precision, n double precision) returns text language sql",
     R"(
select case
  when s is null or start is null then null
  when trunc(start) < 1 or trunc(coalesce(n, 0)) < 0 then null
  when trunc(start) > length(s) then ''
  else substr(s, trunc(start)::int, least(trunc(coalesce(n, length(s))), length(s))::int)
end
)"},
    {"mid(s text, start double precision) returns text language sql",
     R"(
select mid(s, start, null)
)"},

    {"len(s text) returns bigint language sql strict", "select length(s)::bigint"},

    // Nz(v[, other]): v, or other (default 0) when v is NULL.
    {"nz(v anycompatible) returns anycompatible language plpgsql",
     R"(
begin
  if v is null then
    return '0';
  end if;
  return v;
end)"},
    {"nz(v anycompatible, other anycompatible) returns anycompatible language sql", "select coalesce(v, other)"},

    // ---------------------------------------------------------------- Format

    // %.15g: numbers without a format, as Access writes them.
    {"access_general_number(v double precision) returns text language sql strict set extra_float_digits = 0",
     "select v::text"},

    // Fixed-point text of |v| with `decimals` places from the exact binary
    // value of the double, exact halves away from zero: 0.125 gives 0.13 and
    // 2.675 (2.67499999...) gives 2.67. The double is taken apart into
    // mantissa and power of two, and the sum is done in numeric, exactly.
    {"access_fixed(v double precision, decimals int) returns text language plpgsql strict",
     R"(
declare
  bits bigint := ('x' || encode(float8send(abs(v)), 'hex'))::bit(64)::bigint;
  e int := ((bits >> 52) & 2047)::int;
  m numeric := bits & 4503599627370495;
  n numeric;
  den numeric;
  q numeric;
  s text;
begin
  if e = 0 then
    e := -1074;
  else
    m := m + 4503599627370496;
    e := e - 1075;
  end if;
  if e >= 0 then
    q := m * 2::numeric ^ e * 10::numeric ^ decimals;
  else
    n := m * 10::numeric ^ decimals;
    den := 2::numeric ^ (-e);
    q := div(n, den);
    if 2 * (n - q * den) >= den then
      q := q + 1;
    end if;
  end if;
  s := trunc(q)::text;
  if decimals = 0 then
    return s;
  end if;
  if length(s) <= decimals then
    s := repeat('0', decimals + 1 - length(s)) || s;
  end if;
  return left(s, length(s) - decimals) || '.' || right(s, decimals);
end)"},

    // One section of a number format: placeholders 0 and #, '.', ','
    // (grouping by thousands) and '%'; anything else, "text" and \x are
    // literals kept before or after the digits.
    {"access_format_section(v double precision, f text) returns text language plpgsql strict",
     R"(
declare
  prefix text := '';
  suffix text := '';
  int_zeros int := 0;
  dec_zeros int := 0;
  dec_hashes int := 0;
  in_number boolean := false;
  seen_digits boolean := false;
  after_point boolean := false;
  grp boolean := false;
  pct boolean := false;
  i int := 1;
  n int := length(f);
  c text;
  lit text;
  p int;
  digits text;
  ip text;
  dp text;
begin
  while i <= n loop
    c := substr(f, i, 1);
    if c in ('0', '#') then
      seen_digits := true;
      in_number := true;
      if after_point then
        if c = '0' then dec_zeros := dec_zeros + 1; else dec_hashes := dec_hashes + 1; end if;
      elsif c = '0' then
        int_zeros := int_zeros + 1;
      end if;
      i := i + 1;
      continue;
    end if;
    if c = '.' and not after_point and (in_number or substr(f, i + 1, 1) in ('0', '#')) then
      after_point := true;
      in_number := true;
      seen_digits := true;
      i := i + 1;
      continue;
    end if;
    if c = ',' and in_number and not after_point then
      grp := true;
      i := i + 1;
      continue;
    end if;
    if c = '%' then
      pct := true;
      lit := '%';
    elsif c = '"' then
      p := strpos(substr(f, i + 1), '"');
      if p = 0 then
        lit := substr(f, i + 1);
        i := n;
      else
        lit := substr(f, i + 1, p - 1);
        i := i + p;
      end if;
    elsif c = chr(92) and i < n then
      i := i + 1;
      lit := substr(f, i, 1);
    else
      lit := c;
    end if;
    in_number := false;
    if seen_digits then suffix := suffix || lit; else prefix := prefix || lit; end if;
    i := i + 1;
  end loop;
  if pct then
    -- beyond this the percentage overflows the double: no result
    if abs(v) > 1.7976931348623157e306 then
      return null;
    end if;
    v := v * 100.0;
  end if;
  digits := access_fixed(v, dec_zeros + dec_hashes);
  p := strpos(digits, '.');
  if p = 0 then
    ip := digits;
    dp := '';
  else
    ip := left(digits, p - 1);
    dp := substr(digits, p + 1);
  end if;
  while length(dp) > dec_zeros and right(dp, 1) = '0' loop
    dp := left(dp, -1);
  end loop;
  ip := ltrim(ip, '0');
  if length(ip) < int_zeros then
    ip := repeat('0', int_zeros - length(ip)) || ip;
  end if;
  if grp then
    p := length(ip) - 3;
    while p > 0 loop
      ip := left(ip, p) || ',' || substr(ip, p + 1);
      p := p - 3;
    end loop;
  end if;
  return prefix || ip || case when after_point then '.' else '' end || dp || suffix;
end)"},

    // A number format of up to three sections: positive;negative;zero.
    {"access_format_number(v double precision, f text) returns text language plpgsql strict",
     R"(
declare
  sec text[] := '{}';
  start int := 1;
  quoted boolean := false;
  n int := length(f);
  s text;
begin
  for i in 1 .. n + 1 loop
    exit when cardinality(sec) >= 3;
    if i <= n and substr(f, i, 1) = '"' then
      quoted := not quoted;
    end if;
    if i = n + 1 or (substr(f, i, 1) = ';' and not quoted) then
      sec := sec || substr(f, start, i - start);
      start := i + 1;
    end if;
  end loop;
  if v = 0 and cardinality(sec) >= 3 and sec[3] <> '' then
    return access_format_section(0, sec[3]);
  end if;
  if v < 0 and cardinality(sec) >= 2 and sec[2] <> '' then
    return access_format_section(v, sec[2]);
  end if;
  s := access_format_section(v, sec[1]);
  if v < 0 and s ~ '[1-9]' then
    s := '-' || s;
  end if;
  return s;
end)"},

    // Date tokens: d dd ddd dddd, m mm mmm mmmm (minutes right after h or
    // hh), y (day of the year), yy yyyy, h hh, n nn, s ss, w, q, AM/PM am/pm
    // A/P a/p, "text" and \x.
    {"access_format_date(d timestamp, f text) returns text language plpgsql strict",
     R"(
declare
  months constant text[] := array['January', 'February', 'March', 'April', 'May', 'June', 'July',
                                  'August', 'September', 'October', 'November', 'December'];
  days constant text[] := array['Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday'];
  yr int := extract(year from d)::int;
  mo int := extract(month from d)::int;
  dy int := extract(day from d)::int;
  hr int := extract(hour from d)::int;
  mi int := extract(minute from d)::int;
  se int := floor(extract(second from d))::int;
  wd int := extract(dow from d)::int + 1;
  twelve boolean := f ~* 'AM/PM|A/P';
  after_hour boolean := false;
  res text := '';
  n int := length(f);
  i int := 1;
  run int;
  c text;
  v int;
  p int;
  mark text;
begin
  while i <= n loop
    c := lower(substr(f, i, 1));
    run := 1;
    while i + run <= n and lower(substr(f, i + run, 1)) = c loop
      run := run + 1;
    end loop;
    -- AM/PM and A/P keep the case of their first letter
    if upper(substr(f, i, 5)) = 'AM/PM' or upper(substr(f, i, 3)) = 'A/P' then
      mark := case when hr < 12 then 'AM' else 'PM' end;
      if upper(substr(f, i, 3)) = 'A/P' then mark := left(mark, 1); end if;
      res := res || case when substr(f, i, 1) = 'A' then mark else lower(mark) end;
      i := i + case when length(mark) = 2 then 5 else 3 end;
      continue;
    end if;
    case c
      when 'd' then
        res := res || case run when 1 then dy::text when 2 then lpad(dy::text, 2, '0')
                               when 3 then left(days[wd], 3) else days[wd] end;
        i := i + run;
        after_hour := false;
      when 'm' then
        if after_hour and run <= 2 then
          res := res || case run when 1 then mi::text else lpad(mi::text, 2, '0') end;
        else
          res := res || case run when 1 then mo::text when 2 then lpad(mo::text, 2, '0')
                                 when 3 then left(months[mo], 3) else months[mo] end;
        end if;
        i := i + run;
        after_hour := false;
      when 'y' then
        if run >= 4 then
          res := res || yr::text;
          i := i + 4;
        elsif run >= 2 then
          res := res || lpad((yr % 100)::text, 2, '0');
          i := i + 2;
        else
          res := res || extract(doy from d)::int::text;
          i := i + 1;
        end if;
        after_hour := false;
      when 'h' then
        v := case when not twelve then hr when hr % 12 = 0 then 12 else hr % 12 end;
        res := res || case when run >= 2 then lpad(v::text, 2, '0') else v::text end;
        i := i + least(run, 2);
        after_hour := true;
      when 'n', 's' then
        v := case when c = 'n' then mi else se end;
        res := res || case when run >= 2 then lpad(v::text, 2, '0') else v::text end;
        i := i + least(run, 2);
        after_hour := false;
      when 'w' then
        res := res || wd::text;
        i := i + 1;
      when 'q' then
        res := res || ((mo - 1) / 3 + 1)::text;
        i := i + 1;
      when '"' then
        p := strpos(substr(f, i + 1), '"');
        if p = 0 then
          res := res || substr(f, i + 1);
          i := n + 1;
        else
          res := res || substr(f, i + 1, p - 1);
          i := i + p + 1;
        end if;
      when chr(92) then
        if i < n then
          res := res || substr(f, i + 1, 1);
        end if;
        i := i + 2;
      else
        -- a separator keeps "minutes after the hour" pending
        res := res || substr(f, i, 1);
        i := i + 1;
    end case;
  end loop;
  return res;
end)"},

    // General Date: m/d/yyyy h:nn:ss AM/PM, the date dropped on day 0 and
    // the time at midnight.
    {"access_general_date(d timestamp) returns text language sql strict",
     R"(
select case
  when d::date = date '1899-12-30' then access_format_date(d, 'h:nn:ss AM/PM')
  when d::time = time '00:00' then access_format_date(d, 'm/d/yyyy')
  else access_format_date(d, 'm/d/yyyy h:nn:ss AM/PM')
end
)"},

    // Whether a format is for dates: its first placeholder outside quotes.
    {"access_is_date_format(f text) returns boolean language plpgsql strict",
     R"(
declare
  quoted boolean := false;
  i int := 1;
  c text;
begin
  while i <= length(f) loop
    c := lower(substr(f, i, 1));
    if c = '"' then
      quoted := not quoted;
    elsif c = chr(92) then
      i := i + 1;
    elsif not quoted and strpos('dmyhnsqw', c) > 0 then
      return true;
    elsif not quoted and c in ('0', '#') then
      return false;
    end if;
    i := i + 1;
  end loop;
  return false;
end)"},

    // Format of one value, given as its text, its number (NULL when it is
    // not one) and its date (NULL when it is not one).
    {"access_format_value(t text, num double precision, d timestamp, f text) returns text language plpgsql",
     R"(
declare
  pattern text;
  is_date boolean;
begin
  if t is null then
    return null;
  end if;
  if coalesce(f, '') = '' then
    if num is not null then
      return access_general_number(num);
    elsif d is not null then
      return access_general_date(d);
    end if;
    return t;
  end if;
  case lower(f)
    when 'general date' then pattern := ''; is_date := true;
    when 'long date' then pattern := 'dddd, mmmm d, yyyy'; is_date := true;
    when 'medium date' then pattern := 'dd-mmm-yy'; is_date := true;
    when 'short date' then pattern := 'm/d/yyyy'; is_date := true;
    when 'long time' then pattern := 'h:nn:ss AM/PM'; is_date := true;
    when 'medium time' then pattern := 'hh:nn AM/PM'; is_date := true;
    when 'short time' then pattern := 'hh:nn'; is_date := true;
    when 'general number' then pattern := ''; is_date := false;
    when 'currency' then pattern := '$#,##0.00;($#,##0.00)'; is_date := false;
    when 'fixed' then pattern := '0.00'; is_date := false;
    when 'standard' then pattern := '#,##0.00'; is_date := false;
    when 'percent' then pattern := '0.00%'; is_date := false;
    else pattern := f; is_date := access_is_date_format(f);
  end case;
  if is_date then
    if d is null then
      return t;
    end if;
    return case when pattern = '' then access_general_date(d) else access_format_date(d, pattern) end;
  end if;
  if num is null then
    return t;
  end if;
  if num in ('Infinity', '-Infinity', 'NaN') then
    return null;
  end if;
  return case when pattern = '' then access_general_number(num) else access_format_number(num, pattern) end;
end)"},
};

// A public function made once per kind of value: each "@D" in params is a
// date argument (text, timestamp or number), each "@N" a number argument
// (text or number), "@V" a value for Format (text, timestamp or number, with
// `bodies` giving one body per kind).
struct Overloaded {
    const char* name;
    const char* params;
    const char* returns;
    const char* body;  // SQL over $1, $2, ...; access_date($k) reads a date argument
    bool strict = true;
};

const Overloaded kOverloaded[] = {
    {"cdate", "@D", "timestamp", "select access_date($1)"},
    {"year", "@D", "integer", "select extract(year from access_date($1))::int"},
    {"month", "@D", "integer", "select extract(month from access_date($1))::int"},
    {"day", "@D", "integer", "select extract(day from access_date($1))::int"},
    {"hour", "@D", "integer", "select extract(hour from access_date($1))::int"},
    {"minute", "@D", "integer", "select extract(minute from access_date($1))::int"},
    {"second", "@D", "integer", "select floor(extract(second from access_date($1)))::int"},
    {"weekday", "@D", "integer", "select access_weekday(access_date($1), null)"},
    {"weekday", "@D, double precision", "integer", "select access_weekday(access_date($1), $2)", false},
    {"datepart", "text, @D", "integer", "select access_datepart($1, access_date($2))"},
    {"dateadd", "text, double precision, @D", "timestamp", "select access_dateadd($1, $2, access_date($3))"},
    {"datediff", "text, @D, @D", "bigint", "select access_datediff($1, access_date($2), access_date($3))"},
    {"access_int", "@N", "bigint", "select access_intfix($1, false)"},
    {"fix", "@N", "bigint", "select access_intfix($1, true)"},
};

const char* const kDateTypes[] = {"text", "timestamp", "double precision"};
const char* const kNumberTypes[] = {"text", "double precision"};

std::string quoted(const std::string& body) {
    std::string out = "'";
    for (char c : body) {
        if (c == '\'') out += '\'';
        out += c;
    }
    return out + "'";
}

std::string createFunction(const std::string& head, const std::string& body, bool strict) {
    std::string attrs = " immutable parallel safe";
    if (strict) attrs += " strict";
    // "... returns T language L [set ...]": the attributes go before any set clause.
    std::string h = head;
    size_t set = h.find(" set ");
    std::string tail;
    if (set != std::string::npos) tail = h.substr(set), h.resize(set);
    return "create or replace function " + h + attrs + tail + " as " + quoted(body);
}

// Every expansion of the placeholders of params, left to right.
void expand(const std::string& params, std::vector<std::string>& out) {
    size_t at = params.find('@');
    if (at == std::string::npos) {
        out.push_back(params);
        return;
    }
    auto each = [&](const char* const* types, size_t n) {
        for (size_t i = 0; i < n; ++i) expand(params.substr(0, at) + types[i] + params.substr(at + 2), out);
    };
    if (params[at + 1] == 'D')
        each(kDateTypes, std::size(kDateTypes));
    else
        each(kNumberTypes, std::size(kNumberTypes));
}

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Windows-1252 letters of UCase and LCase: ASCII, and the accented Latin
// letters 0xE0-0xFE <-> 0xC0-0xDE (but not 0xF7/0xD7, the division and
// multiplication signs). Written as bytes converted from WIN1252, so the SQL
// text stays ASCII and the same on a UTF8 database.
std::string caseLetters(bool upper) {
    std::string hex;
    char b[4];
    for (int c = upper ? 0xC0 : 0xE0, i = 0; i <= 30; ++i)
        if (i != 23) std::snprintf(b, sizeof b, "%02x", c + i), hex += b;
    return std::string("'") + (upper ? "ABCDEFGHIJKLMNOPQRSTUVWXYZ" : "abcdefghijklmnopqrstuvwxyz") +
           "' || convert_from(decode('" + hex + "', 'hex'), 'WIN1252')";
}

}  // namespace

std::vector<std::string> postgresSetupSql() {
    std::vector<std::string> out = {"create extension if not exists citext"};
    for (const auto& h : kHelpers) out.push_back(createFunction(h.head, h.body, false));
    for (const auto& f : kOverloaded) {
        std::vector<std::string> variants;
        expand(f.params, variants);
        for (const auto& params : variants)
            out.push_back(createFunction(
                std::string(f.name) + "(" + params + ") returns " + f.returns + " language sql", f.body, f.strict));
    }
    const std::string lower = caseLetters(false), upper = caseLetters(true);
    out.push_back(createFunction("ucase(s text) returns text language sql",
                                 "select translate(s, " + lower + ", " + upper + ")", true));
    out.push_back(createFunction("lcase(s text) returns text language sql",
                                 "select translate(s, " + upper + ", " + lower + ")", true));
    // Format of a text reads it as a number when it is one (then a date only
    // as a serial), else as a date when it is one.
    const struct {
        const char* type;
        const char* args;
    } kFormat[] = {
        {"text",
         "$1, access_number($1, false), case when access_number($1, false) is null then access_date($1) "
         "else access_date(access_number($1, false)) end"},
        {"timestamp", "coalesce(access_date($1)::text, $1::text), null, access_date($1)"},
        {"double precision", "access_general_number($1), $1, access_date($1)"},
    };
    for (const auto& f : kFormat) {
        std::string type = f.type;
        out.push_back(createFunction("access_format(v " + type + ", f text) returns text language sql",
                                     std::string("select access_format_value(") + f.args + ", $2)", false));
        out.push_back(createFunction("access_format(v " + type + ") returns text language sql",
                                     std::string("select access_format_value(") + f.args + ", null)", false));
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> renamedCalls(Dialect dialect) {
    // nullptr: called by its own name.
    static const struct {
        const char* access;
        const char* sqlite;
        const char* postgres;
    } kNames[] = {
        {"int", nullptr, "access_int"},
        {"format", nullptr, "access_format"},
        {"left", "\"Left\"", "access_left"},
        {"right", "\"Right\"", "access_right"},
    };
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& n : kNames)
        if (const char* name = dialect == Dialect::PostgreSQL ? n.postgres : n.sqlite) out.emplace_back(n.access, name);
    return out;
}

std::string callName(Dialect dialect, std::string_view accessName) {
    std::string key = lowerAscii(accessName);
    for (auto& [access, called] : renamedCalls(dialect))
        if (key == access) return called;
    return std::string(accessName);
}

}  // namespace kdb
