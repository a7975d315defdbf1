-- Livestock: purchase orders, receipts, pens, slaughter lots, settlements.
CREATE SCHEMA IF NOT EXISTS zariz_pec;

CREATE TABLE IF NOT EXISTS zariz_pec.especie_gado (
  id_especie_gado integer PRIMARY KEY,
  descricao text COLLATE "C" NOT NULL,
  sexo text COLLATE "C" NOT NULL CHECK (sexo IN ('M', 'F'))
);

CREATE TABLE IF NOT EXISTS zariz_pec.destino_abate (
  id_destino_abate integer PRIMARY KEY,
  sigla text COLLATE "C" NOT NULL,
  prioridade integer NOT NULL,
  descricao text COLLATE "C" NOT NULL
);

CREATE TABLE IF NOT EXISTS zariz_pec.propriedade_rural (
  id_propriedade_rural integer PRIMARY KEY,
  nome text COLLATE "C" NOT NULL,
  municipio text COLLATE "C",
  uf text COLLATE "C"
);

CREATE TABLE IF NOT EXISTS zariz_pec.curral (
  id_curral integer PRIMARY KEY,
  numero text COLLATE "C" NOT NULL
);

CREATE TABLE IF NOT EXISTS zariz_pec.ordem_compra_gado (
  id_ordem_compra_gado integer PRIMARY KEY,
  codigo_empresa integer NOT NULL,
  id_entidade_acessor integer,
  id_entidade_proprietario integer,
  id_propriedade_rural integer
);
CREATE INDEX IF NOT EXISTS ordem_compra_gado_ix1 ON zariz_pec.ordem_compra_gado (codigo_empresa);

CREATE TABLE IF NOT EXISTS zariz_pec.recebimento_gado (
  id_recebimento_gado integer PRIMARY KEY,
  id_ordem_compra_gado integer NOT NULL,
  tempo_viagem text COLLATE "C"
);
CREATE INDEX IF NOT EXISTS recebimento_gado_ix1 ON zariz_pec.recebimento_gado (id_ordem_compra_gado);

CREATE TABLE IF NOT EXISTS zariz_pec.item_recebimento_gado (
  id_item_recebimento_gado integer PRIMARY KEY,
  id_recebimento_gado integer NOT NULL,
  id_especie_gado integer NOT NULL,
  quantidade integer NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS item_recebimento_gado_ix1 ON zariz_pec.item_recebimento_gado (id_recebimento_gado);

CREATE TABLE IF NOT EXISTS zariz_pec.lote_abate (
  id_lote_abate integer PRIMARY KEY,
  id_ordem_compra_gado integer NOT NULL,
  data date NOT NULL,
  sequencia integer NOT NULL,
  numero_lote integer NOT NULL,
  rastreado integer NOT NULL DEFAULT 0,
  id_destino_abate integer
);
CREATE INDEX IF NOT EXISTS lote_abate_ix1 ON zariz_pec.lote_abate (data);
CREATE INDEX IF NOT EXISTS lote_abate_ix2 ON zariz_pec.lote_abate (id_ordem_compra_gado);

-- The owner recorded on the lot itself, when it differs from the order's.
CREATE TABLE IF NOT EXISTS zariz_pec.lote_abate_proprietario (
  id_lote_abate integer PRIMARY KEY,
  id_entidade integer NOT NULL
);

CREATE TABLE IF NOT EXISTS zariz_pec.lote_abate_curral (
  id_lote_abate_curral integer PRIMARY KEY,
  id_lote_abate integer NOT NULL,
  id_item_recebimento_gado integer NOT NULL,
  id_curral integer,
  quantidade integer NOT NULL DEFAULT 0,
  quantidade_morto integer NOT NULL DEFAULT 0,
  quantidade_rejeitado integer NOT NULL DEFAULT 0,
  quantidade_emergencia integer NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS lote_abate_curral_ix1 ON zariz_pec.lote_abate_curral (id_lote_abate);
CREATE INDEX IF NOT EXISTS lote_abate_curral_ix2 ON zariz_pec.lote_abate_curral (id_item_recebimento_gado);

-- Animal-transit certificates of an order; a certificate may name the lot.
CREATE TABLE IF NOT EXISTS zariz_pec.gta (
  id_gta integer PRIMARY KEY,
  id_ordem_compra_gado integer NOT NULL,
  id_lote_abate integer,
  serie text COLLATE "C",
  numero text COLLATE "C" NOT NULL
);
CREATE INDEX IF NOT EXISTS gta_ix1 ON zariz_pec.gta (id_ordem_compra_gado);

CREATE TABLE IF NOT EXISTS zariz_pec.acerto (
  id_acerto integer PRIMARY KEY,
  id_ordem_compra_gado integer NOT NULL
);
CREATE INDEX IF NOT EXISTS acerto_ix1 ON zariz_pec.acerto (id_ordem_compra_gado);

CREATE TABLE IF NOT EXISTS zariz_pec.acerto_devolucao (
  id_acerto_devolucao integer PRIMARY KEY,
  id_acerto integer NOT NULL,
  id_especie_gado integer NOT NULL,
  quantidade integer NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS acerto_devolucao_ix1 ON zariz_pec.acerto_devolucao (id_acerto);
