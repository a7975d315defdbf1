-- Business entities (cattle owners, agents, suppliers).
CREATE TABLE IF NOT EXISTS ZARIZ_VEN.ENTIDADE (
  ID_ENTIDADE INTEGER PRIMARY KEY,
  NOME TEXT NOT NULL
);
