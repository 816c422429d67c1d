// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The columns of t_Main, named once for every read and copy of its record, in this order.
// Literals, so that each statement is one text the engine prepares as it stands.
#define PKP_MAIN_FIELDS                                                                            \
    "FileName, FilePath, HtmlCounter, MainTitle, BackName, BackURL, Color, EditLinkPosition"
// A converted file's UpdateDate is written anew, so its conversion reads the others only.
#define PKP_MAIN_STAMPED_FIELDS "AplVersion, " PKP_MAIN_FIELDS
#define PKP_MAIN_COLUMNS "AplVersion, UpdateDate, " PKP_MAIN_FIELDS
#define PKP_READ_MAIN_RECORD "SELECT " PKP_MAIN_COLUMNS " FROM t_Main ORDER BY rowid LIMIT 1"
#define PKP_INSERT_MAIN_RECORD                                                                     \
    "INSERT INTO t_Main (" PKP_MAIN_COLUMNS ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"
