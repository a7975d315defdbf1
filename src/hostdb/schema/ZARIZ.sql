-- System-wide objects.
CREATE TABLE IF NOT EXISTS ZARIZ.CONFIG_ZARIZ (
  ID_CONFIG INTEGER PRIMARY KEY,
  NOME_SISTEMA TEXT NOT NULL
);

-- Connection parameters a program leaves for a module it loads. Each row
-- belongs to the session (connection) that wrote it.
CREATE TABLE IF NOT EXISTS ZARIZ.ZARIZ_SESSION (
  SESSION_ID TEXT NOT NULL,
  NAME TEXT NOT NULL,
  C_VALUE TEXT,
  N_VALUE NUMBER
);
CREATE INDEX IF NOT EXISTS ZARIZ.ZARIZ_SESSION_IX1 ON ZARIZ_SESSION (SESSION_ID, N_VALUE);

-- Known technical messages and the text users see for them; the first row
-- (by ID) whose fragment the message contains wins.
CREATE TABLE IF NOT EXISTS ZARIZ.MENSAGEM_ERRO (
  ID_MENSAGEM INTEGER PRIMARY KEY,
  TRECHO TEXT NOT NULL,
  MENSAGEM TEXT NOT NULL
);

-- Database roles a session can enable with a password (salted SHA-256).
CREATE TABLE IF NOT EXISTS ZARIZ.PAPEL (
  NOME TEXT PRIMARY KEY,
  SALT TEXT NOT NULL,
  HASH_SENHA TEXT NOT NULL
);
