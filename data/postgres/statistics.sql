-- The statistics database XS_TFUNECKZTEFT for PostgreSQL: the suite's own settings (the command timeout among them).

CREATE TABLE TA_CONFIGURACION (
    Clave varchar(50) PRIMARY KEY,
    Valor varchar(255),
    ValorAux varchar(255),
    Grupo varchar(50),
    PoliticaNegocio bit NOT NULL DEFAULT 0
);

INSERT INTO TA_CONFIGURACION (Clave, Valor, ValorAux, Grupo, PoliticaNegocio) VALUES
    ('TIMEOUT', '90', NULL, 'BaseDeDatos', 1);
