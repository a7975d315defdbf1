-- Who may do what. The system's rights belong to the role zariz_user, which
-- cannot log in: a workstation logs in with its own login, granted the role
-- without inheriting it, and switches to the role for its work.
--
-- The owner of these objects (whoever installs them) must be able to read
-- every session's start in pg_stat_activity: that is how a parameter row
-- knows its session.
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = current_user AND rolsuper)
     AND NOT pg_catalog.pg_has_role(current_user, 'pg_read_all_stats', 'USAGE') THEN
    RAISE EXCEPTION 'The host database must be installed by a superuser or a member of pg_read_all_stats (not %).', current_user;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = 'zariz_user') THEN
    CREATE ROLE zariz_user NOLOGIN;
  END IF;
END
$$;

GRANT USAGE ON SCHEMA zariz, zariz_fis, zariz_pec, zariz_ven TO zariz_user;
GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA zariz_fis, zariz_pec, zariz_ven TO zariz_user;
GRANT SELECT ON zariz.config_zariz, zariz.mensagem_erro TO zariz_user;
GRANT SELECT, INSERT, UPDATE, DELETE ON zariz.zariz_session TO zariz_user;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA zariz, zariz_fis, zariz_pec TO zariz_user;

-- A session sees, changes and deletes only its own parameter rows, whatever
-- statement it writes. (The owner is not bound by this: it cleans up.)
ALTER TABLE zariz.zariz_session ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS sessao_propria ON zariz.zariz_session;
CREATE POLICY sessao_propria ON zariz.zariz_session
  USING (session_id = zariz.session_id())
  WITH CHECK (session_id = zariz.session_id());

-- Rows of sessions that no longer exist are removed whenever rows are
-- written. A session whose start the owner cannot see counts as alive.
--
-- The server takes one reading of its session list per transaction and keeps
-- it: a session that connected after that reading would be missing from it
-- and its rows taken for an ended session's. So the reading is thrown away
-- first, and the DELETE reads the list afresh after it has fixed which rows
-- it sees: every row it can see was written by a session that had started
-- by then, and is in the list unless it has ended.
--
-- Sessions that write at the same time would otherwise delete the same rows
-- in different orders and wait for each other (the server then cancels one
-- of the writes): each skips the rows another is already removing.
CREATE OR REPLACE FUNCTION zariz.limpa_sessoes_encerradas() RETURNS trigger
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  DELETE FROM zariz.zariz_session s
   WHERE s.ctid IN (
         SELECT e.ctid FROM zariz.zariz_session e
          WHERE NOT EXISTS (
                SELECT 1 FROM pg_stat_activity a
                 WHERE a.pid::text = split_part(e.session_id, '@', 1)
                   AND (a.backend_start IS NULL
                        OR a.pid::text || '@' || to_char(a.backend_start AT TIME ZONE 'UTC', 'YYYYMMDDHH24MISSUS') = e.session_id))
            FOR UPDATE SKIP LOCKED);
  RETURN NULL;
END
$$;
REVOKE ALL ON FUNCTION zariz.limpa_sessoes_encerradas() FROM PUBLIC, zariz_user;
DROP TRIGGER IF EXISTS zariz_session_limpeza ON zariz.zariz_session;
CREATE TRIGGER zariz_session_limpeza AFTER INSERT ON zariz.zariz_session
  FOR EACH STATEMENT EXECUTE FUNCTION zariz.limpa_sessoes_encerradas();
