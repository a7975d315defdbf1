-- Reference rows every host database starts with.
INSERT OR IGNORE INTO ZARIZ.CONFIG_ZARIZ (ID_CONFIG, NOME_SISTEMA) VALUES (1, 'ZARIZ');
INSERT OR IGNORE INTO ZARIZ.MENSAGEM_ERRO (ID_MENSAGEM, TRECHO, MENSAGEM) VALUES
  (1, 'CTB_ONLINE', 'Foram encontradas inconsistências na contabilização on-line.'),
  (2, 'UNIQUE constraint failed', 'Já existe um registro com estes dados.'),
  (3, 'FOREIGN KEY constraint failed', 'O registro está ligado a outros registros e não pode ser alterado.'),
  (4, 'NOT NULL constraint failed', 'Um campo obrigatório não foi preenchido.'),
  (5, 'database is locked', 'O banco de dados está ocupado por outra operação. Tente novamente.'),
  (6, 'no such table', 'Um objeto do banco de dados não foi encontrado. Informe o suporte técnico.'),
  (7, 'no such column', 'Um objeto do banco de dados não foi encontrado. Informe o suporte técnico.'),
  (8, 'ORA-01979', 'Senha inválida para o papel do sistema. Informe o suporte técnico.');
INSERT OR IGNORE INTO ZARIZ_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO) VALUES
  (1, 'BOI', 'M'), (2, 'VACA', 'F'), (3, 'NOVILHO', 'M'), (4, 'NOVILHA', 'F'), (5, 'TOURO', 'M');
