-- Companies (plants) of the group and accounting.
CREATE SCHEMA IF NOT EXISTS zariz_fis;

CREATE TABLE IF NOT EXISTS zariz_fis.empresa (
  codigo_empresa integer PRIMARY KEY,
  razao_social text COLLATE "C" NOT NULL,
  cidade text COLLATE "C",
  uf text COLLATE "C",
  sif integer
);

-- Findings of the on-line accounting check, as the check leaves them.
CREATE TABLE IF NOT EXISTS zariz_fis.inconsistencia_pendente (
  id_inconsistencia integer PRIMARY KEY,
  codigo_empresa integer,
  data date,
  chave text COLLATE "C",
  especie text COLLATE "C",
  documento text COLLATE "C",
  descricao_erro text COLLATE "C"
);

-- The accounting inconsistencies recorded for the user to see.
CREATE TABLE IF NOT EXISTS zariz_fis.inconsistencia_contabilizacao (
  codigo_empresa integer,
  data date,
  chave text COLLATE "C",
  especie text COLLATE "C",
  documento text COLLATE "C",
  descricao_erro text COLLATE "C"
);
