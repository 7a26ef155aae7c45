-- Demo data of the main database, in SQLite's own dialect. Dates are relative to the day the demo
-- is made: date('now', 'localtime') is "today".
INSERT INTO TA_USUARIOS (NOMBRE, DESCRIPCION, Administrador, UNegocio, verproforma) VALUES
    ('SUPERVISOR', 'Marta Giménez (supervisora)', 1, '1', 1),
    ('CAJERO1', 'Julián Peña (caja 1)', 0, '1', 0),
    ('CAJERO2', 'Sofía Núñez (caja 2)', 0, '1', 0),
    ('VENDEDOR3', 'Óscar Ibáñez (salón)', 0, '2', 0);

INSERT INTO TA_CONFIGURACION (Clave, Valor, ValorAux, Grupo, PoliticaNegocio) VALUES
    ('MOSTRARSTOCKENCONSULTAS', 'SI', NULL, 'Consultas', 0),
    ('USACONSULTALIKE', 'SI', NULL, 'Consultas', 0),
    ('TOPCONSART', '1000', NULL, 'Consultas', 0),
    ('TOP_DEFAULT', '1000', NULL, 'Consultas', 0),
    ('STK_NIVEL1', '32768', NULL, 'Consultas', 0),
    ('STK_NIVEL2', '0', NULL, 'Consultas', 0),
    ('STK_NIVEL3', '255', NULL, 'Consultas', 0),
    ('STK_NIVEL4', '33023', NULL, 'Consultas', 0),
    ('SS_CONFIDENCIALIDAD', 'SI', NULL, 'Seguridad', 1),
    ('SS_BLOQUEOACTIVO', 'SI', NULL, 'Seguridad', 1),
    ('PIDECLAVE_STOCKNEG', 'SI', NULL, 'Ventas', 1),
    ('PIDECLAVE_MARKUPBASE', 'SI', NULL, 'Ventas', 1),
    ('PIDECLAVE_LIMITECREDITO', 'SI', NULL, 'Ventas', 1),
    ('CANTIDADDECIMALES', '2', NULL, 'Ventas', 0),
    ('MAXDTO', '15', NULL, 'Ventas', 1),
    ('TITULOCLIENTES', 'Clientes', NULL, 'General', 0),
    ('TITULOPROVEEDORES', 'Proveedores', NULL, 'General', 0),
    ('PERIODO', '2024', NULL, 'Contabilidad', 0),
    ('USACCOSTO', 'SI', NULL, 'Contabilidad', 0),
    ('CFONDO', '16776960', NULL, 'Apariencia', 0),
    ('CLETRA', '0', NULL, 'Apariencia', 0),
    ('THEME', '1', NULL, 'Apariencia', 0);

INSERT INTO TA_MENU (Clave, Proceso, Nombre) VALUES
    ('0101', 'ClavesAutoriza', 'Autorización de comprobantes bloqueados'),
    ('0102', 'Facturacion', 'Facturación mostrador'),
    ('0201', 'Stock', 'Consulta de stock');
INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES
    ('SUPERVISOR', '0101'), ('SUPERVISOR', '0201'), ('CAJERO1', '0102'), ('CAJERO2', '0102');

INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CUIT, LIMITECREDITO, SALDO, CONFIDENCIAL) VALUES
    ('C0001', 'Almacén Don Ramón', '20-12345678-3', 150000, 98000, 0),
    ('C0002', 'Ferretería La Tuerca', '30-70894561-2', 300000, 312500, 0),
    ('C0003', 'Panadería El Trigal', '27-23456789-4', 80000, 12000, 0),
    ('C0004', 'Kiosco Ñandú', '20-34567890-1', 50000, 61000, 0),
    ('C0005', 'Construcciones Ibáñez S.A.', '30-71234567-8', 1200000, 450000, 0),
    ('C0006', 'Distribuidora Águila', '30-69876543-5', 500000, 0, 0),
    ('C0007', 'Consumidor Final', NULL, 0, 0, 0),
    ('1.1.01', 'Caja general', NULL, 0, 0, 1),
    ('1.1.02', 'Banco Nación cta. cte.', NULL, 0, 0, 1);

INSERT INTO MA_FAMILIAS (IdFamilia, Descripcion) VALUES
    ('01', 'Almacén'), ('0101', 'Bebidas'), ('0102', 'Panificados'),
    ('02', 'Ferretería'), ('0201', 'Tornillería');

INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, IdFamilia, PRECIO, COSTO, Stock, PUNTOPEDIDO, SUSPENDIDO, FECHAALTA) VALUES
    ('7790001000011', 'Agua mineral 2 l', '0101', 850, 520, 120, 24, 0, datetime('now', 'localtime', '-400 days')),
    ('7790001000028', 'Gaseosa cola 1,5 l', '0101', 1450, 900, 18, 24, 0, datetime('now', 'localtime', '-380 days')),
    ('7790001000035', 'Jugo de naranja 1 l', '0101', 1200, 760, 0, 12, 0, datetime('now', 'localtime', '-300 days')),
    ('7790001000042', 'Pan lactal grande', '0102', 1900, 1150, 30, 0, 0, datetime('now', 'localtime', '-200 days')),
    ('7790001000059', 'Galletitas de agua', '0102', 650, 390, 12, 12, 0, datetime('now', 'localtime', '-150 days')),
    ('7790001000066', 'Ñoquis de papa 500 g', '0102', 1100, 640, -3, 6, 0, datetime('now', 'localtime', '-90 days')),
    ('TOR-0001', 'Tornillo autoperforante 8x1"', '0201', 35, 18, 2500, 500, 0, datetime('now', 'localtime', '-700 days')),
    ('TOR-0002', 'Tarugo nylon 8 mm', '0201', 20, 9, 300, 500, 0, datetime('now', 'localtime', '-650 days')),
    ('TOR-0003', 'Bulón cabeza hexagonal 1/4"', '0201', 120, 70, 0, 0, 0, datetime('now', 'localtime', '-640 days')),
    ('FER-0100', 'Martillo carpintero', '02', 9800, 6100, 4, 2, 0, datetime('now', 'localtime', '-500 days')),
    ('FER-0101', 'Destornillador plano (discontinuado)', '02', 2300, 1400, 0, 0, 1, datetime('now', 'localtime', '-900 days'));

INSERT INTO TA_CCOSTO (CODIGO, DESCRIPCION) VALUES
    ('100', 'Administración'), ('200', 'Ventas mostrador'), ('210', 'Ventas mayoristas'), ('300', 'Depósito y logística');
INSERT INTO TA_DEPOSITO (IdDeposito, Descripcion, UnidadNegocio) VALUES
    ('01', 'Depósito central', '1'), ('02', 'Salón de ventas', '1'), ('99', 'Depósito de auditoría', '1');
INSERT INTO TA_CAJAS (IdCaja, Descripcion, IdDeposito) VALUES ('1', 'Caja 1', '02'), ('2', 'Caja 2', '02');
INSERT INTO TA_UNIDADNEGOCIO (Codigo, Descripcion) VALUES ('1', 'Casa central'), ('2', 'Sucursal Norte');
INSERT INTO TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES ('V1', 'Óscar Ibáñez'), ('V2', 'Lucía Fernández');
INSERT INTO TA_TECNICOS (IDTECNICO, NOMBRE) VALUES ('T1', 'Ramiro Acuña');
INSERT INTO TA_COMPROBANTES (Codigo, Descripcion) VALUES ('FCA', 'Factura A'), ('FCB', 'Factura B'), ('REM', 'Remito'),
    ('PRE', 'Presupuesto');
INSERT INTO TA_RUBROS (IDRUBRO, DESCRIPCION) VALUES ('R1', 'Consumo masivo'), ('R2', 'Construcción');
INSERT INTO MA_CLIENTES (CODIGO, RAZON_SOCIAL, CONTACTO, Codigo_sucursal, Dada_De_Baja) VALUES
    ('C0001', 'Almacén Don Ramón', 'Ramón Gutiérrez', '0', 0),
    ('C0002', 'Ferretería La Tuerca', 'Inés Paredes', '0', 0),
    ('C0004', 'Kiosco Ñandú', 'José Núñez', '0', 0),
    ('C0008', 'Librería El Ábaco (baja)', NULL, '0', 1);
INSERT INTO MA_PROVEEDORES (CODIGO, RAZON_SOCIAL, Dada_De_Baja) VALUES
    ('P001', 'Embotelladora del Sur S.A.', 0), ('P002', 'Bulonera Rosario', 0);
INSERT INTO MA_CONTACTOS (Nombre_y_Apellido, Domicilio, Localidad, Telefono) VALUES
    ('Inés Paredes', 'San Martín 1234', 'Rosario', '341-4567890');
INSERT INTO MA_MANTENIMIENTOS (CODIGO, DESCRIPCION) VALUES ('M1', 'Service balanza'), ('M2', 'Calibración surtidor');

INSERT INTO MV_ASIENTOS (Fecha, Cuenta, Debe, Haber, Leyenda) VALUES
    (date('now', 'localtime', '-1 day'), '1.1.01', 125000, 0, 'Cierre de caja'),
    (date('now', 'localtime', '-1 day'), 'C0001', 0, 125000, 'Cobranza');
INSERT INTO AC_CUENTASDIARIO (Cuenta, Fecha, Saldo) VALUES ('1.1.01', date('now', 'localtime', '-1 day'), 125000);
INSERT INTO AC_CUENTASDIARIO_CCOSTO (Cuenta, CCosto, Fecha, Saldo) VALUES
    ('1.1.01', '200', date('now', 'localtime', '-1 day'), 125000);

-- Authorization requests: every motive ("00" stock, "01" markup, "02" credit, "10" overdue debt),
-- pending and authorized, today and on earlier days.
INSERT INTO MA_CLAVEPIN (USUARIO, FECHASOLICITUD, HORASOLICITUD, MOTIVO, MENSAJE_1, MENSAJE_2, AUTORIZADO, CUENTA, TC,
                         IdComprobante, Hora, Caja) VALUES
    ('CAJERO1', datetime('now', 'localtime', 'start of day', '+8 hours', '+12 minutes'),
     datetime('now', 'localtime', 'start of day', '+8 hours', '+12 minutes'), '00',
     'Ñoquis de papa 500 g: stock -3, se venden 2', NULL, 0, 'C0004', 'FCB', '0001-00004512', NULL, '1'),
    ('CAJERO2', datetime('now', 'localtime', 'start of day', '+9 hours', '+40 minutes'),
     datetime('now', 'localtime', 'start of day', '+9 hours', '+40 minutes'), '01',
     'Martillo carpintero: precio 6.050 bajo markup base', NULL, 0, 'C0001', 'FCB', '0002-00001893', NULL, '2'),
    ('CAJERO1', datetime('now', 'localtime', 'start of day', '+10 hours', '+5 minutes'),
     datetime('now', 'localtime', 'start of day', '+10 hours', '+5 minutes'), '02',
     'Ferretería La Tuerca: saldo 312.500 supera límite 300.000', NULL, 0, 'C0002', 'FCA', '0001-00000877', NULL, '1'),
    ('VENDEDOR3', datetime('now', 'localtime', 'start of day', '+10 hours', '+47 minutes'),
     datetime('now', 'localtime', 'start of day', '+10 hours', '+47 minutes'), '10',
     'Kiosco Ñandú: deuda vencida a 45 días', NULL, 0, 'C0004', 'PRE', '0003-00000102', NULL, '1'),
    ('CAJERO2', datetime('now', 'localtime', 'start of day', '+7 hours', '+55 minutes'),
     datetime('now', 'localtime', 'start of day', '+7 hours', '+55 minutes'), '00',
     'Gaseosa cola 1,5 l: stock 18 bajo mínimo 24', 'Autorizado, reponer hoy', 1, 'C0007', 'FCB', '0002-00001880',
     datetime('now', 'localtime', 'start of day', '+8 hours', '+1 minutes'), '2'),
    ('CAJERO1', datetime('now', 'localtime', 'start of day', '-1 day', '+11 hours', '+20 minutes'),
     datetime('now', 'localtime', 'start of day', '-1 day', '+11 hours', '+20 minutes'), '01',
     'Tarugo nylon 8 mm: descuento 20% bajo markup base', 'Autorizado por volumen', 1, 'C0005', 'FCA', '0001-00000861',
     datetime('now', 'localtime', 'start of day', '-1 day', '+11 hours', '+31 minutes'), '1'),
    ('CAJERO2', datetime('now', 'localtime', 'start of day', '-1 day', '+17 hours', '+2 minutes'),
     datetime('now', 'localtime', 'start of day', '-1 day', '+17 hours', '+2 minutes'), '02',
     'Construcciones Ibáñez S.A.: límite excedido', NULL, 0, 'C0005', 'REM', '0002-00000345', NULL, '2'),
    ('CAJERO1', datetime('now', 'localtime', 'start of day', '-3 days', '+12 hours'),
     datetime('now', 'localtime', 'start of day', '-3 days', '+12 hours'), '10',
     'Almacén Don Ramón: factura vencida hace 62 días', 'Pagó parcial, se autoriza', 1, 'C0001', 'FCB',
     '0001-00004398', datetime('now', 'localtime', 'start of day', '-3 days', '+12 hours', '+15 minutes'), '1'),
    ('VENDEDOR3', datetime('now', 'localtime', 'start of day', '-8 days', '+16 hours', '+30 minutes'),
     datetime('now', 'localtime', 'start of day', '-8 days', '+16 hours', '+30 minutes'), '00',
     'Jugo de naranja 1 l: sin stock', NULL, 0, 'C0007', 'FCB', '0003-00000099', NULL, '1');

INSERT INTO Control_Acceso (Maquina, Usuario, Formulario, Tarea, Ingreso, Egreso, NombreUsuario) VALUES
    ('CAJA1', 'CAJERO1', 'FACTURACION', 'FACTURACIÓN MOSTRADOR', strftime('%d/%m/%y 08:00', 'now', 'localtime'),
     NULL, 'CAJERO1');

INSERT INTO MA_POSICIONES (IDPOSICION, DESCRIPCION) VALUES
    ('1', 'Dirección'), ('11', 'Administración'), ('111', 'Tesorería'), ('12', 'Comercial'), ('2', 'Operaciones'),
    ('AB', 'Auditoría'), ('ab1', 'Auditoría de sistemas');
