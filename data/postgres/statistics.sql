-- The statistics database XS_TFUNECKZTEFT for PostgreSQL: the suite's own settings (the command timeout among them).

-- Texts compare as in the main database (see schema.sql).
CREATE COLLATION es_ci_as (provider = icu, locale = 'es-u-ks-level2', deterministic = false);

CREATE TABLE TA_CONFIGURACION (
    Clave varchar(50) COLLATE es_ci_as PRIMARY KEY,
    Valor varchar(255) COLLATE es_ci_as,
    ValorAux varchar(255) COLLATE es_ci_as,
    Grupo varchar(50) COLLATE es_ci_as,
    PoliticaNegocio bit NOT NULL DEFAULT 0
);

INSERT INTO TA_CONFIGURACION (Clave, Valor, ValorAux, Grupo, PoliticaNegocio) VALUES
    ('TIMEOUT', '90', NULL, 'BaseDeDatos', 1);
