-- The host's stored programs. PostgreSQL has no packages: a packaged program
-- is a function of the package's schema named package_program. Session state
-- (current company, date format, clock offset) lives in settings of the
-- session itself ("zariz.*"), so every connection has its own.

-- ---- ZARIZ

-- The date format the session uses when it turns a date into text.
CREATE OR REPLACE FUNCTION zariz.set_nls_parameters() RETURNS void
  LANGUAGE sql VOLATILE AS $$
  SELECT pg_catalog.set_config('zariz.nls_date_format', 'DD/MM/YYYY', false);
  SELECT NULL::void
$$;

-- A date as the session renders it: the database's default "DD-MON-RR"
-- until set_nls_parameters chose the system's.
CREATE OR REPLACE FUNCTION zariz.nls_date_text(p_data date) RETURNS text
  LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN p_data IS NULL THEN NULL
              WHEN pg_catalog.current_setting('zariz.nls_date_format', true) = 'DD/MM/YYYY'
                   THEN pg_catalog.to_char(p_data, 'DD/MM/YYYY')
              ELSE pg_catalog.to_char(p_data, 'DD-MON-YY') END
$$;

-- The server's clock to the second, moved by the session's test offset
-- ("zariz.clock_offset", seconds).
CREATE OR REPLACE FUNCTION zariz.sysdate() RETURNS timestamp(0)
  LANGUAGE sql VOLATILE AS $$
  SELECT (pg_catalog.date_trunc('second', pg_catalog.clock_timestamp()::timestamp)
          + pg_catalog.make_interval(secs => COALESCE(NULLIF(pg_catalog.current_setting('zariz.clock_offset', true), ''), '0')::bigint))::timestamp(0)
$$;

CREATE OR REPLACE FUNCTION zariz.pkg_zariz_set_empresa(p_empresa double precision) RETURNS void
  LANGUAGE sql VOLATILE AS $$
  SELECT pg_catalog.set_config('zariz.empresa', COALESCE(p_empresa::text, ''), false);
  SELECT NULL::void
$$;

-- The session's current company; null when none was selected.
CREATE OR REPLACE FUNCTION zariz.pkg_zariz_get_empresa() RETURNS numeric
  LANGUAGE sql STABLE AS $$
  SELECT NULLIF(pg_catalog.current_setting('zariz.empresa', true), '')::numeric
$$;

-- The text users see for a technical message; an unknown one as it is.
CREATE OR REPLACE FUNCTION zariz.pkg_erro_mensagem_erro(p_mensagem text) RETURNS text
  LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN p_mensagem IS NULL THEN NULL
              ELSE COALESCE((SELECT m.mensagem FROM zariz.mensagem_erro m
                              WHERE pg_catalog.strpos(pg_catalog.upper(p_mensagem), pg_catalog.upper(m.trecho)) > 0
                              ORDER BY m.id_mensagem LIMIT 1), p_mensagem) END
$$;

-- ---- ZARIZ_FIS

CREATE OR REPLACE FUNCTION zariz_fis.pkg_inconsistencia_contabil_grava_inconsistencia() RETURNS void
  LANGUAGE sql VOLATILE AS $$
  INSERT INTO zariz_fis.inconsistencia_contabilizacao
         (codigo_empresa, data, chave, especie, documento, descricao_erro)
  SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
    FROM zariz_fis.inconsistencia_pendente ORDER BY id_inconsistencia;
  SELECT NULL::void
$$;

CREATE OR REPLACE FUNCTION zariz_fis.pkg_inconsistencia_contabil_zera_inconsistencia() RETURNS void
  LANGUAGE sql VOLATILE AS $$
  DELETE FROM zariz_fis.inconsistencia_pendente;
  SELECT NULL::void
$$;

-- ---- ZARIZ_PEC

CREATE OR REPLACE FUNCTION zariz_pec.pkg_lote_abate_nome_pecuarista_lote(p_lote bigint) RETURNS text
  LANGUAGE sql STABLE AS $$
  SELECT e.nome FROM zariz_pec.lote_abate_proprietario p
    JOIN zariz_ven.entidade e ON e.id_entidade = p.id_entidade
   WHERE p.id_lote_abate = p_lote
$$;

CREATE OR REPLACE FUNCTION zariz_pec.pkg_lote_abate_nome_pecuarista(p_ordem bigint) RETURNS text
  LANGUAGE sql STABLE AS $$
  SELECT e.nome FROM zariz_pec.ordem_compra_gado o
    JOIN zariz_ven.entidade e ON e.id_entidade = o.id_entidade_proprietario
   WHERE o.id_ordem_compra_gado = p_ordem
$$;

CREATE OR REPLACE FUNCTION zariz_pec.pkg_lote_abate_propriedade_rural_municipio(p_lote bigint) RETURNS text
  LANGUAGE sql STABLE AS $$
  SELECT p.municipio FROM zariz_pec.lote_abate l
    JOIN zariz_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = l.id_ordem_compra_gado
    JOIN zariz_pec.propriedade_rural p ON p.id_propriedade_rural = o.id_propriedade_rural
   WHERE l.id_lote_abate = p_lote
$$;

CREATE OR REPLACE FUNCTION zariz_pec.pkg_lote_abate_propriedade_rural_uf(p_lote bigint) RETURNS text
  LANGUAGE sql STABLE AS $$
  SELECT p.uf FROM zariz_pec.lote_abate l
    JOIN zariz_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = l.id_ordem_compra_gado
    JOIN zariz_pec.propriedade_rural p ON p.id_propriedade_rural = o.id_propriedade_rural
   WHERE l.id_lote_abate = p_lote
$$;

-- The lot's pens, each once, in text order.
CREATE OR REPLACE FUNCTION zariz_pec.pkg_lote_abate_currais(p_lote bigint) RETURNS text
  LANGUAGE sql STABLE AS $$
  SELECT pg_catalog.string_agg(DISTINCT c.numero, ', ' ORDER BY c.numero)
    FROM zariz_pec.lote_abate_curral lac
    JOIN zariz_pec.curral c ON c.id_curral = lac.id_curral
   WHERE lac.id_lote_abate = p_lote
$$;

-- The transit certificates of an order that name the lot or no lot.
CREATE OR REPLACE FUNCTION zariz_pec.pkg_registro_abate_gta_lote_abate(p_ordem bigint, p_lote bigint) RETURNS text
  LANGUAGE sql STABLE AS $$
  SELECT pg_catalog.string_agg(CASE WHEN g.serie IS NULL OR g.serie = '' THEN g.numero
                                    ELSE g.serie || '-' || g.numero END, ', ' ORDER BY g.id_gta)
    FROM zariz_pec.gta g
   WHERE g.id_ordem_compra_gado = p_ordem AND (g.id_lote_abate IS NULL OR g.id_lote_abate = p_lote)
$$;
