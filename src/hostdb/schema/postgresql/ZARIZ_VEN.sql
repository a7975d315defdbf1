-- Business entities (cattle owners, agents, suppliers).
CREATE SCHEMA IF NOT EXISTS zariz_ven;

CREATE TABLE IF NOT EXISTS zariz_ven.entidade (
  id_entidade integer PRIMARY KEY,
  nome text COLLATE "C" NOT NULL
);
