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
