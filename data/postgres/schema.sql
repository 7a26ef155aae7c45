-- Demo database of the suite (main database, VENTAS) for PostgreSQL, written in the suite's SQL
-- Server dialect and run through the ODBC provider, which translates it (datetime becomes timestamp,
-- money numeric(19,4), bit smallint, IDENTITY an identity column). Names are unquoted, so PostgreSQL
-- keeps them in lower case and the tool's [Names] and Names find them. Run it with
--   scripts/make-demo --postgres <data source>
-- Texts compare as on the suite's SQL Server (Modern_Spanish_CI_AS): letter case ignored (ñ = Ñ,
-- á = Á), accents counted (a <> á), ñ after n. A nondeterministic ICU collation does it for =, <>,
-- ORDER BY, DISTINCT, GROUP BY, keys and indexes; it refuses LIKE and substring searches, which the
-- provider's translation runs under the database's own collation (ILIKE keeps the case out).
CREATE COLLATION es_ci_as (provider = icu, locale = 'es-u-ks-level2', deterministic = false);

-- Authorization requests written by the sales stations and answered by the supervisor.
CREATE TABLE MA_CLAVEPIN (
    ID int IDENTITY(1,1) PRIMARY KEY,
    USUARIO varchar(30) COLLATE es_ci_as NOT NULL,
    FECHASOLICITUD datetime NOT NULL,
    HORASOLICITUD datetime,
    MOTIVO char(2) COLLATE es_ci_as NOT NULL,
    MENSAJE_1 varchar(255) COLLATE es_ci_as,
    MENSAJE_2 varchar(255) COLLATE es_ci_as,
    AUTORIZADO int NOT NULL DEFAULT 0,
    CUENTA varchar(20) COLLATE es_ci_as,
    TC varchar(5) COLLATE es_ci_as,
    IdComprobante varchar(20) COLLATE es_ci_as,
    Hora datetime,
    Caja varchar(10) COLLATE es_ci_as
);

CREATE TABLE MA_CUENTAS (
    CODIGO varchar(20) COLLATE es_ci_as PRIMARY KEY,
    DESCRIPCION varchar(60) COLLATE es_ci_as NOT NULL,
    CUIT varchar(13) COLLATE es_ci_as,
    LIMITECREDITO money NOT NULL DEFAULT 0,
    SALDO money NOT NULL DEFAULT 0,
    CONFIDENCIAL bit NOT NULL DEFAULT 0
);

CREATE TABLE TA_USUARIOS (
    ID int IDENTITY(1,1) PRIMARY KEY,
    NOMBRE varchar(30) COLLATE es_ci_as NOT NULL UNIQUE,
    DESCRIPCION varchar(60) COLLATE es_ci_as,
    Administrador int NOT NULL DEFAULT 0,
    UNegocio varchar(10) COLLATE es_ci_as,
    verproforma bit NOT NULL DEFAULT 0
);

CREATE TABLE TA_CONFIGURACION (
    Clave varchar(50) COLLATE es_ci_as PRIMARY KEY,
    Valor varchar(255) COLLATE es_ci_as,
    ValorAux varchar(255) COLLATE es_ci_as,
    Grupo varchar(50) COLLATE es_ci_as,
    PoliticaNegocio bit NOT NULL DEFAULT 0
);

-- Access log: one row per session of a program of the suite.
CREATE TABLE Control_Acceso (
    ID int IDENTITY(1,1) PRIMARY KEY,
    Maquina varchar(50) COLLATE es_ci_as,
    Usuario varchar(50) COLLATE es_ci_as,
    Formulario varchar(50) COLLATE es_ci_as,
    Tarea varchar(100) COLLATE es_ci_as,
    Ingreso varchar(20) COLLATE es_ci_as,
    Egreso varchar(20) COLLATE es_ci_as,
    NombreUsuario varchar(50) COLLATE es_ci_as
);

CREATE TABLE TA_MENU (
    Clave varchar(10) COLLATE es_ci_as PRIMARY KEY,
    Proceso varchar(100) COLLATE es_ci_as,
    Nombre varchar(100) COLLATE es_ci_as
);

CREATE TABLE TA_TAREAS (
    USUARIO varchar(30) COLLATE es_ci_as NOT NULL,
    TAREA varchar(10) COLLATE es_ci_as NOT NULL REFERENCES TA_MENU (Clave),
    PRIMARY KEY (USUARIO, TAREA)
);

-- Failed scripts of the suite's programs.
CREATE TABLE AUX_ERR (
    Proceso varchar(50) COLLATE es_ci_as,
    fecha varchar(20) COLLATE es_ci_as,
    Error int,
    Descripcion varchar(250) COLLATE es_ci_as,
    SQL text,
    PC varchar(50) COLLATE es_ci_as,
    Usuario varchar(50) COLLATE es_ci_as
);

-- Articles, families and stock.
CREATE TABLE MA_FAMILIAS (
    IdFamilia varchar(10) COLLATE es_ci_as PRIMARY KEY,
    Descripcion varchar(50) COLLATE es_ci_as NOT NULL
);

CREATE TABLE MA_ARTICULOS (
    IDARTICULO varchar(25) COLLATE es_ci_as PRIMARY KEY,
    DESCRIPCION varchar(60) COLLATE es_ci_as NOT NULL,
    IdFamilia varchar(10) COLLATE es_ci_as REFERENCES MA_FAMILIAS (IdFamilia),
    PRECIO money NOT NULL DEFAULT 0,
    COSTO money NOT NULL DEFAULT 0,
    Stock decimal(18, 4) NOT NULL DEFAULT 0,
    PUNTOPEDIDO decimal(18, 4) NOT NULL DEFAULT 0,
    SUSPENDIDO bit NOT NULL DEFAULT 0,
    FECHAALTA datetime
);

CREATE TABLE MV_FALTANTES (
    ID int IDENTITY(1,1) PRIMARY KEY,
    FechaHora varchar(30) COLLATE es_ci_as,
    IdArticulo varchar(25) COLLATE es_ci_as,
    Descripcion varchar(60) COLLATE es_ci_as,
    Usuario varchar(30) COLLATE es_ci_as
);

-- Code tables of the lookups.
CREATE TABLE TA_CCOSTO (CODIGO varchar(10) COLLATE es_ci_as PRIMARY KEY, DESCRIPCION varchar(50) COLLATE es_ci_as NOT NULL);
CREATE TABLE TA_DEPOSITO (IdDeposito varchar(5) COLLATE es_ci_as PRIMARY KEY, Descripcion varchar(40) COLLATE es_ci_as NOT NULL,
    UnidadNegocio varchar(10) COLLATE es_ci_as);
CREATE TABLE TA_CAJAS (IdCaja varchar(5) COLLATE es_ci_as PRIMARY KEY, Descripcion varchar(40) COLLATE es_ci_as NOT NULL,
    IdDeposito varchar(5) COLLATE es_ci_as);
CREATE TABLE TA_UNIDADNEGOCIO (Codigo varchar(10) COLLATE es_ci_as PRIMARY KEY, Descripcion varchar(40) COLLATE es_ci_as NOT NULL);
CREATE TABLE TA_VENDEDORES (IDVENDEDOR varchar(5) COLLATE es_ci_as PRIMARY KEY, NOMBRE varchar(40) COLLATE es_ci_as NOT NULL);
CREATE TABLE TA_TECNICOS (IDTECNICO varchar(5) COLLATE es_ci_as PRIMARY KEY, NOMBRE varchar(40) COLLATE es_ci_as NOT NULL);
CREATE TABLE TA_COMPROBANTES (Codigo varchar(5) COLLATE es_ci_as PRIMARY KEY, Descripcion varchar(40) COLLATE es_ci_as NOT NULL);
CREATE TABLE TA_RUBROS (IDRUBRO varchar(5) COLLATE es_ci_as PRIMARY KEY, DESCRIPCION varchar(40) COLLATE es_ci_as NOT NULL);

CREATE TABLE MA_CLIENTES (
    CODIGO varchar(20) COLLATE es_ci_as PRIMARY KEY,
    RAZON_SOCIAL varchar(60) COLLATE es_ci_as NOT NULL,
    CONTACTO varchar(40) COLLATE es_ci_as,
    Codigo_sucursal varchar(5) COLLATE es_ci_as,
    Dada_De_Baja bit NOT NULL DEFAULT 0
);
CREATE TABLE MA_PROVEEDORES (
    CODIGO varchar(20) COLLATE es_ci_as PRIMARY KEY,
    RAZON_SOCIAL varchar(60) COLLATE es_ci_as NOT NULL,
    Dada_De_Baja bit NOT NULL DEFAULT 0
);
CREATE TABLE MA_CONTACTOS (
    ID int IDENTITY(1,1) PRIMARY KEY,
    Nombre_y_Apellido varchar(60) COLLATE es_ci_as NOT NULL,
    Domicilio varchar(60) COLLATE es_ci_as,
    Localidad varchar(40) COLLATE es_ci_as,
    Telefono varchar(30) COLLATE es_ci_as
);
CREATE TABLE MA_MANTENIMIENTOS (CODIGO varchar(10) COLLATE es_ci_as PRIMARY KEY, DESCRIPCION varchar(60) COLLATE es_ci_as NOT NULL);

-- Accounting: entries and journals (read through their confidential synonyms by non-administrators).
CREATE TABLE MV_ASIENTOS (
    ID int IDENTITY(1,1) PRIMARY KEY,
    Fecha datetime NOT NULL,
    Cuenta varchar(20) COLLATE es_ci_as NOT NULL REFERENCES MA_CUENTAS (CODIGO),
    Debe money NOT NULL DEFAULT 0,
    Haber money NOT NULL DEFAULT 0,
    Leyenda varchar(60) COLLATE es_ci_as
);
CREATE TABLE AC_CUENTASDIARIO (
    Cuenta varchar(20) COLLATE es_ci_as NOT NULL,
    Fecha datetime NOT NULL,
    Saldo money NOT NULL DEFAULT 0,
    PRIMARY KEY (Cuenta, Fecha)
);
CREATE TABLE AC_CUENTASDIARIO_CCOSTO (
    Cuenta varchar(20) COLLATE es_ci_as NOT NULL,
    CCosto varchar(10) COLLATE es_ci_as NOT NULL,
    Fecha datetime NOT NULL,
    Saldo money NOT NULL DEFAULT 0,
    PRIMARY KEY (Cuenta, CCosto, Fecha)
);

-- Views the programs read.
CREATE VIEW V_MA_ARTICULOS AS
    SELECT IDARTICULO, DESCRIPCION, IdFamilia, PRECIO, Stock, PUNTOPEDIDO, SUSPENDIDO FROM MA_ARTICULOS;
CREATE VIEW VT_MA_ARTICULOS AS
    SELECT IDARTICULO, DESCRIPCION, PRECIO, Stock, PUNTOPEDIDO, SUSPENDIDO FROM MA_ARTICULOS;
CREATE VIEW V_TA_FAMILIAS AS SELECT IdFamilia, Descripcion FROM MA_FAMILIAS;
CREATE VIEW V_TA_DEPOSITO AS SELECT IdDeposito, Descripcion, UnidadNegocio FROM TA_DEPOSITO;
CREATE VIEW V_TA_CAJAS AS SELECT IdCaja, Descripcion, IdDeposito FROM TA_CAJAS;
CREATE VIEW V_TA_UnidadNegocio AS SELECT Codigo, Descripcion FROM TA_UNIDADNEGOCIO;
CREATE VIEW V_TA_VENDEDORES AS SELECT IDVENDEDOR, NOMBRE FROM TA_VENDEDORES;
CREATE VIEW V_TA_TECNICOS AS SELECT IDTECNICO, NOMBRE FROM TA_TECNICOS;
CREATE VIEW V_TA_Tareas AS SELECT Clave AS IdTarea, Nombre AS Descripcion FROM TA_MENU;
CREATE VIEW V_TA_Rubros AS SELECT IDRUBRO, DESCRIPCION FROM TA_RUBROS;
CREATE VIEW V_TA_Cpte AS SELECT Codigo, Descripcion FROM TA_COMPROBANTES;
CREATE VIEW VT_TA_Cpte AS SELECT Codigo, Descripcion FROM TA_COMPROBANTES;
CREATE VIEW VT_CLIENTES AS SELECT CODIGO, RAZON_SOCIAL, CONTACTO, Codigo_sucursal, Dada_De_Baja FROM MA_CLIENTES;
CREATE VIEW VT_PROVEEDORES AS SELECT CODIGO, RAZON_SOCIAL, Dada_De_Baja FROM MA_PROVEEDORES;
CREATE VIEW V_MA_MANTENIMIENTOS AS SELECT CODIGO, DESCRIPCION FROM MA_MANTENIMIENTOS;

-- The stock-shortage report inserts into its view, as SQL Server allows for a simple view.
CREATE VIEW V_MV_FALTANTES AS SELECT ID, FechaHora, IdArticulo, Descripcion, Usuario FROM MV_FALTANTES;

-- Confidential synonyms: what a non-administrator may see.
CREATE VIEW SS_MA_CUENTAS AS SELECT * FROM MA_CUENTAS WHERE CONFIDENCIAL = 0;
CREATE VIEW SS_V_TA_DEPOSITO AS SELECT * FROM V_TA_DEPOSITO WHERE IdDeposito <> '99';
CREATE VIEW SS_MV_ASIENTOS AS
    SELECT A.* FROM MV_ASIENTOS A INNER JOIN MA_CUENTAS C ON C.CODIGO = A.Cuenta WHERE C.CONFIDENCIAL = 0;
CREATE VIEW SS_V_TA_FAMILIAS AS SELECT * FROM V_TA_FAMILIAS;
CREATE VIEW SS_V_TA_CAJAS AS SELECT * FROM V_TA_CAJAS;
CREATE VIEW SS_AC_CUENTASDIARIO AS
    SELECT D.* FROM AC_CUENTASDIARIO D INNER JOIN MA_CUENTAS C ON C.CODIGO = D.Cuenta WHERE C.CONFIDENCIAL = 0;
CREATE VIEW SS_AC_CUENTAS_DIARIO_CCOSTO AS
    SELECT D.* FROM AC_CUENTASDIARIO_CCOSTO D INNER JOIN MA_CUENTAS C ON C.CODIGO = D.Cuenta WHERE C.CONFIDENCIAL = 0;

-- Indexes last.
CREATE INDEX IX_MA_CLAVEPIN_FECHA ON MA_CLAVEPIN (FECHASOLICITUD, AUTORIZADO);
CREATE INDEX IX_MA_CLAVEPIN_USUARIO ON MA_CLAVEPIN (USUARIO);
-- The new-request poll reads only the pending requests that arrived after the list was loaded.
CREATE INDEX IX_MA_CLAVEPIN_PENDIENTES ON MA_CLAVEPIN (AUTORIZADO, ID);
CREATE INDEX IX_MA_ARTICULOS_DESCRIPCION ON MA_ARTICULOS (DESCRIPCION);
CREATE INDEX IX_MA_CUENTAS_DESCRIPCION ON MA_CUENTAS (DESCRIPCION);

-- Positions of the staff: codes nest by prefix, so tree lookups show them as a hierarchy.
CREATE TABLE MA_POSICIONES (IDPOSICION varchar(10) COLLATE es_ci_as PRIMARY KEY,
    DESCRIPCION varchar(50) COLLATE es_ci_as NOT NULL);
