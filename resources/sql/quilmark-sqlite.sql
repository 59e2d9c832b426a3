-- The results database of the device: every table, key, index and file setting.
-- The factory database "quilmark-sqlite.db" is built from this script; the
-- program only checks that a database carries it and never creates tables.
--
-- The page size must be set before the switch to WAL: that switch writes the
-- first page, which fixes the page size of the file.
PRAGMA page_size = 1024;
PRAGMA journal_mode=WAL;

CREATE TABLE quilmark_schema_version (
    table_name VARCHAR(128) NOT NULL,
    version INTEGER NOT NULL,
    PRIMARY KEY (table_name)
);

CREATE TABLE jobs (
    job_id VARCHAR(64) NOT NULL,
    job_name VARCHAR(128) DEFAULT 'Job Name',
    location VARCHAR(128),
    description VARCHAR(256),
    unit_description VARCHAR(128),
    comments TEXT,
    start_time TIMESTAMP,
    end_time TIMESTAMP,
    batch_id VARCHAR(128),
    roll_id VARCHAR(128),
    PRIMARY KEY (job_id)
);

-- The column order is part of the format: results are read by position.
CREATE TABLE verification_results (
    verification_id nvarchar(128) NOT NULL,
    job_id nvarchar(64) NULL,
    verification_time timestamp NULL,
    qm_software_version nvarchar(16) NOT NULL,
    zelto_software_version nvarchar(16) NOT NULL,
    grade nvarchar(64) NOT NULL,
    value_grade nvarchar(8),
    raw_data nvarchar(128),
    symbology_type nvarchar(128),
    standard nvarchar(128),
    aperture INT,
    wavelength nvarchar(64),
    lighting nvarchar(64),
    has_gs1_format_check char,
    is_composite char,
    status INT,
    last_calibrate DATETIME NOT NULL,
    PRIMARY KEY (verification_id),
    FOREIGN KEY (job_id) REFERENCES jobs (job_id) ON DELETE CASCADE ON UPDATE NO ACTION
);

CREATE TABLE verification_data (
    verification_id VARCHAR(128) NOT NULL,
    settings BLOB DEFAULT NULL,
    image BLOB DEFAULT NULL,
    xml BLOB DEFAULT NULL,
    report_text text,
    PRIMARY KEY (verification_id),
    FOREIGN KEY (verification_id) REFERENCES verification_results (verification_id) ON DELETE CASCADE
);

CREATE TABLE symbols (
    symbol_id VARCHAR(128) NOT NULL,
    verification_id VARCHAR(128) NOT NULL,
    is_secondary bool DEFAULT false,
    symbology_type VARCHAR(128) NOT NULL,
    grade VARCHAR(64) NOT NULL,
    value_grade VARCHAR(8),
    standard VARCHAR(128),
    raw_data VARCHAR(128),
    symbol_contrast VARCHAR(16) DEFAULT NULL,
    modulation VARCHAR(16) DEFAULT NULL,
    decodability VARCHAR(16) DEFAULT NULL,
    defect VARCHAR(16) DEFAULT NULL,
    unused_error_correction VARCHAR(16) DEFAULT NULL,
    reflectance_margin VARCHAR(16) DEFAULT NULL,
    grid_nonuniformity VARCHAR(16) DEFAULT NULL,
    axial_nonuniformity VARCHAR(16) DEFAULT NULL,
    finder_pattern_damage VARCHAR(16) DEFAULT NULL,
    PRIMARY KEY (symbol_id),
    FOREIGN KEY (verification_id) REFERENCES verification_results (verification_id) ON DELETE CASCADE
);

CREATE TABLE symbol_grades (
    symbol_id VARCHAR(128) NOT NULL,
    grade VARCHAR(64) NOT NULL,
    value_grade VARCHAR(8),
    standard VARCHAR(128),
    FOREIGN KEY (symbol_id) REFERENCES symbols (symbol_id) ON DELETE CASCADE
);

CREATE TABLE users (
    user_id VARCHAR(64) NOT NULL,
    user_name VARCHAR(64) NOT NULL,
    pass_word VARCHAR(64) NOT NULL,
    created_on TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    first_name VARCHAR(64) NOT NULL,
    last_name VARCHAR(128) NOT NULL,
    active CHAR(1) NOT NULL,
    PRIMARY KEY (user_id)
);

CREATE TABLE calibrations (
    user_id VARCHAR(64) NOT NULL,
    created_on TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    time_zone INTEGER NOT NULL,
    card_serial_number INTEGER NOT NULL,
    card_reflectance_light INTEGER NOT NULL,
    measured_reflectance_light INTEGER NOT NULL,
    card_reflectance_dark INTEGER NOT NULL,
    measured_reflectance_dark INTEGER NOT NULL,
    milFactor INTEGER NOT NULL,
    passed CHAR NOT NULL,
    PRIMARY KEY (created_on, user_id),
    FOREIGN KEY (user_id) REFERENCES users (user_id) ON DELETE CASCADE
);

-- User roles and sessions: kept in the file, not used by the program.
CREATE TABLE roles (
    role_id INTEGER,
    name VARCHAR(100) NOT NULL,
    PRIMARY KEY (role_id)
);

CREATE TABLE sessions (
    user_id VARCHAR(64) NOT NULL,
    start_time TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    end_time TIMESTAMP,
    time_zone INTEGER NOT NULL,
    name VARCHAR(64) NOT NULL,
    PRIMARY KEY (user_id, start_time),
    FOREIGN KEY (user_id) REFERENCES users (user_id) ON DELETE CASCADE
);

CREATE TABLE operations (
    operation_id INTEGER,
    name VARCHAR(64) NOT NULL,
    op_create CHAR(1) DEFAULT NULL,
    op_read CHAR(1) DEFAULT NULL,
    op_update CHAR(1) DEFAULT NULL,
    op_delete CHAR(1) DEFAULT NULL,
    op_execute CHAR(1) DEFAULT NULL,
    locked CHAR(1) NOT NULL DEFAULT 0,
    PRIMARY KEY (operation_id)
);

CREATE TABLE objects (
    object_id INTEGER,
    name VARCHAR(100) NOT NULL,
    locked INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (object_id)
);

CREATE TABLE permissions (
    permission_id INTEGER,
    object_id INTEGER NOT NULL,
    operation_id INTEGER NOT NULL,
    name VARCHAR(100) NOT NULL,
    PRIMARY KEY (permission_id, object_id, operation_id),
    FOREIGN KEY (object_id) REFERENCES objects (object_id) ON DELETE CASCADE,
    FOREIGN KEY (operation_id) REFERENCES operations (operation_id) ON DELETE CASCADE
);

CREATE TABLE user_role_assn (
    user_id VARCHAR(64) NOT NULL,
    role_id INTEGER NOT NULL,
    PRIMARY KEY (user_id, role_id),
    FOREIGN KEY (user_id) REFERENCES users (user_id) ON DELETE CASCADE,
    FOREIGN KEY (role_id) REFERENCES roles (role_id) ON DELETE CASCADE
);

CREATE TABLE role_permission_assn (
    role_id INTEGER NOT NULL,
    permission_id INTEGER NOT NULL,
    PRIMARY KEY (role_id, permission_id),
    FOREIGN KEY (permission_id) REFERENCES permissions (permission_id) ON DELETE CASCADE,
    FOREIGN KEY (role_id) REFERENCES roles (role_id) ON DELETE CASCADE
);

CREATE TABLE session_role_assn (
    role_id INTEGER NOT NULL,
    session_user_id VARCHAR(64) NOT NULL,
    session_start_id TIMESTAMP NOT NULL,
    PRIMARY KEY (role_id, session_user_id, session_start_id),
    FOREIGN KEY (session_user_id, session_start_id) REFERENCES sessions (user_id, start_time) ON DELETE CASCADE,
    FOREIGN KEY (role_id) REFERENCES roles (role_id) ON DELETE CASCADE
);

CREATE TABLE job_user_assn (
    job_id VARCHAR(64) NOT NULL,
    user_id VARCHAR(64) NOT NULL,
    FOREIGN KEY (user_id) REFERENCES users (user_id) ON DELETE CASCADE,
    FOREIGN KEY (job_id) REFERENCES jobs (job_id) ON DELETE CASCADE
);

CREATE INDEX IDX_users_1 ON users (user_name);
CREATE INDEX IDX_roles_1 ON roles (name);
CREATE INDEX IDX_user_role_assn_1 ON user_role_assn (user_id);
CREATE INDEX IDX_user_role_assn_2 ON user_role_assn (role_id);
CREATE INDEX IDX_permission_1 ON permissions (object_id);
CREATE INDEX IDX_permission_2 ON permissions (operation_id);
CREATE INDEX IDX_role_permission_assn_1 ON role_permission_assn (role_id);
CREATE INDEX IDX_role_permission_assn_2 ON role_permission_assn (permission_id);
CREATE INDEX IDX_session_role_assn_1 ON session_role_assn (role_id);
CREATE INDEX IDX_session_role_assn_2 ON session_role_assn (session_user_id);
CREATE INDEX IDX_session_role_assn_3 ON session_role_assn (session_start_id);

INSERT INTO quilmark_schema_version (table_name, version) VALUES ('quilmark_schema_version', 2);
