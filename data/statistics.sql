-- The statistics database XS_TFUNECKZTEFT: the suite's own settings (the command timeout among them).
PRAGMA journal_mode = WAL;

CREATE TABLE TA_CONFIGURACION (
    Clave varchar(50) COLLATE NOCASE PRIMARY KEY,
    Valor varchar(255),
    ValorAux varchar(255),
    Grupo varchar(50) COLLATE NOCASE,
    PoliticaNegocio bit NOT NULL DEFAULT 0
);

INSERT INTO TA_CONFIGURACION (Clave, Valor, ValorAux, Grupo, PoliticaNegocio) VALUES
    ('TIMEOUT', '90', NULL, 'BaseDeDatos', 1);
