-- SPDX-License-Identifier: GPL-3.0-or-later
-- The empty project: the template that new and converted projects are copied from.
-- Numbers are 16-bit integers as the format has always had them; texts are unbounded.
CREATE TABLE t_Main (
    AplVersion       REAL,
    UpdateDate       TEXT,
    FileName         TEXT,
    FilePath         TEXT,
    HtmlCounter      INTEGER CHECK (HtmlCounter BETWEEN -32768 AND 32767),
    MainTitle        TEXT,
    BackName         TEXT,
    BackURL          TEXT,
    Color            INTEGER CHECK (Color BETWEEN -32768 AND 32767),
    EditLinkPosition INTEGER CHECK (EditLinkPosition BETWEEN -32768 AND 32767)
);

CREATE TABLE t_Body (
    SortingKey INTEGER CHECK (SortingKey BETWEEN -32768 AND 32767),
    SubTitle   TEXT,
    FileName   TEXT,
    Color      INTEGER CHECK (Color BETWEEN -32768 AND 32767)
);

CREATE INDEX t_Body_SortingKey ON t_Body (SortingKey);

-- The pages in list order; inserting into the view adds a row to t_Body.
CREATE VIEW q_Body AS
    SELECT SortingKey, SubTitle, FileName, Color FROM t_Body ORDER BY SortingKey;

CREATE TRIGGER q_Body_insert INSTEAD OF INSERT ON q_Body
BEGIN
    INSERT INTO t_Body (SortingKey, SubTitle, FileName, Color)
    VALUES (NEW.SortingKey, NEW.SubTitle, NEW.FileName, NEW.Color);
END;

-- Earlier versions of the pages, newest with the highest VersionId. A listed page's versions
-- have a null BinId; a deleted page's carry the number of its entry in t_Bin.
CREATE TABLE t_PageVersion (
    VersionId INTEGER PRIMARY KEY,
    FileName  TEXT NOT NULL,
    BinId     INTEGER,
    SavedAt   TEXT,
    SubTitle  TEXT,
    Color     INTEGER,
    Content   TEXT,
    UNIQUE (FileName, VersionId)
);

-- Deleted pages: the page's row as it was listed and the whole of its file (null: it had none).
CREATE TABLE t_Bin (
    BinId      INTEGER PRIMARY KEY,
    DeletedAt  TEXT,
    SortingKey INTEGER,
    SubTitle   TEXT,
    FileName   TEXT,
    Color      INTEGER,
    FileBytes  BLOB
);

-- Settings of the site by name, such as the lines every page carries in its head. A missing
-- name (or a project without the table) has the value that leaves the files as they were.
CREATE TABLE t_Setting (
    Name  TEXT PRIMARY KEY,
    Value TEXT
);

-- What became of the pages, newest with the highest EventId, for the index's list of updates.
-- Day is the local date (YYYY-MM-DD); Kind 1 added, 2 updated, 3 deleted. Saves of one page on
-- one day share a row.
CREATE TABLE t_Event (
    EventId  INTEGER PRIMARY KEY,
    Day      TEXT NOT NULL,
    FileName TEXT NOT NULL,
    Title    TEXT,
    Kind     INTEGER NOT NULL
);

CREATE INDEX t_Event_FileName ON t_Event (FileName, EventId);
