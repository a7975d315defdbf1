-- System-wide objects.
-- Texts compare, sort and change case by their bytes ("C"), as the system has
-- always sorted them, whatever collation the database was created with.
CREATE SCHEMA IF NOT EXISTS zariz;

CREATE TABLE IF NOT EXISTS zariz.config_zariz (
  id_config integer PRIMARY KEY,
  nome_sistema text COLLATE "C" NOT NULL
);

-- The identity of the current database session: its server process and the
-- moment that process started, so that a process number the server reuses
-- later names another session. Only the server can give it; the function
-- runs with its owner's rights, which may read every session's start.
CREATE OR REPLACE FUNCTION zariz.session_id() RETURNS text
  LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
  SELECT pg_backend_pid()::text || '@' || to_char(a.backend_start AT TIME ZONE 'UTC', 'YYYYMMDDHH24MISSUS')
    FROM pg_stat_activity a WHERE a.pid = pg_backend_pid()
$$;

-- Connection parameters a program leaves for a module it loads. Each row
-- belongs to the session that wrote it; row-level security keeps every other
-- session from reading, changing or deleting it.
CREATE TABLE IF NOT EXISTS zariz.zariz_session (
  session_id text NOT NULL DEFAULT zariz.session_id(),
  name text COLLATE "C" NOT NULL,
  c_value text COLLATE "C",
  n_value numeric
);
CREATE INDEX IF NOT EXISTS zariz_session_ix1 ON zariz.zariz_session (session_id, n_value);

-- Known technical messages and the text users see for them; the first row
-- (by id) whose fragment the message contains wins.
CREATE TABLE IF NOT EXISTS zariz.mensagem_erro (
  id_mensagem integer PRIMARY KEY,
  trecho text COLLATE "C" NOT NULL,
  mensagem text COLLATE "C" NOT NULL
);
