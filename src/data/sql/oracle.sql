-- Statements the module sends to an Oracle host database.
-- "{Name}" marks a fixed text the calling routine puts in (a table, column or
-- condition of its own); values always travel as ":name" parameters.

-- @statement Session.ReadParameters
select * from zariz.zariz_session where name like '*BDE*%' order by n_value

-- @statement Session.DeleteParameters
delete zariz.zariz_session where name like '*BDE*%'

-- @statement DataModule.EnableRole
BEGIN DBMS_SESSION.SET_ROLE('ZARIZ_USER IDENTIFIED BY "' || :senha || '"'); END;

-- @statement DataModule.SetNlsParameters
BEGIN ZARIZ.SET_NLS_PARAMETERS; END;

-- @statement DataModule.SetEmpresa
BEGIN ZARIZ.PKG_ZARIZ.SET_EMPRESA(:empresa); END;

-- @statement Zariz.GetNomeEmpresa
select RAZAO_SOCIAL NOME from ZARIZ_FIS.EMPRESA WHERE Codigo_Empresa=:empresa

-- @statement Zariz.GetEmpresaPadrao
select ZARIZ.PKG_ZARIZ.Get_Empresa EMPRESA from dual

-- @statement Zariz.GetDataHoraServidor
SELECT SYSDATE "Data" FROM DUAL

-- @statement AnteMortem.Verso
select distinct 1 from zariz.config_zariz

-- @statement Zariz.GetValorCampo
SELECT {Campo} FROM {Tabela} WHERE {Chave} = :1

-- @statement Zariz.GetValorCampo.Condicao
AND ({Condicao})
