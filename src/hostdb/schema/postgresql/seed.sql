-- Reference rows every host database starts with.
INSERT INTO zariz.config_zariz (id_config, nome_sistema) VALUES (1, 'ZARIZ') ON CONFLICT DO NOTHING;
INSERT INTO zariz.mensagem_erro (id_mensagem, trecho, mensagem) VALUES
  (1, 'CTB_ONLINE', 'Foram encontradas inconsistências na contabilização on-line.'),
  (2, 'duplicate key value violates unique constraint', 'Já existe um registro com estes dados.'),
  (3, 'violates foreign key constraint', 'O registro está ligado a outros registros e não pode ser alterado.'),
  (4, 'violates not-null constraint', 'Um campo obrigatório não foi preenchido.'),
  (5, 'could not obtain lock', 'O banco de dados está ocupado por outra operação. Tente novamente.'),
  (6, 'does not exist', 'Um objeto do banco de dados não foi encontrado. Informe o suporte técnico.'),
  (8, 'permission denied to set role', 'O usuário não pode assumir o papel do sistema. Informe o suporte técnico.'),
  (9, 'permission denied', 'O usuário não tem permissão para esta operação. Informe o suporte técnico.'),
  (10, 'due to lock timeout', 'O banco de dados está ocupado por outra operação. Tente novamente.'),
  (11, 'due to statement timeout', 'O banco de dados não respondeu a tempo. Tente novamente ou informe o suporte técnico.')
  ON CONFLICT DO NOTHING;
INSERT INTO zariz_pec.especie_gado (id_especie_gado, descricao, sexo) VALUES
  (1, 'BOI', 'M'), (2, 'VACA', 'F'), (3, 'NOVILHO', 'M'), (4, 'NOVILHA', 'F'), (5, 'TOURO', 'M')
  ON CONFLICT DO NOTHING;
