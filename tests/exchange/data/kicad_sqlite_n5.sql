DROP VIEW IF EXISTS `vorak_halbleiter`
;
CREATE VIEW IF NOT EXISTS `vorak_halbleiter` (
 ID, Description, DetailDescr, Comment, Value, MPN, Manufakturer, `Case`, SMD, Pins, Symbol, Footprint, Alternative, Datasheet) AS
 SELECT v.ID,
 b.Bezeichnung AS Description, v.Bezeichnung AS DetailDescr, v.Bemerkung AS Comment,
 IFNULL(IFNULL(IFNULL(v.BezKurz, v.Bezeichnung), v.ArtikelNr), b.Bezeichnung) AS Value,
 v.ArtikelNr AS MPN, a.Bezeichnung AS Manufakturer, g.Bezeichnung AS `Case`, IIF(g.SMD=1,'yes','no') AS SMD, g.Pins,
 v.Library || ':' || v.LibraryRef AS Symbol,
 JSON_EXTRACT(g.LibraryRef, '$."F1"') || 
   IFNULL(';' || JSON_EXTRACT(g.LibraryRef, '$."F2"'), '') || 
   IFNULL(';' || JSON_EXTRACT(g.LibraryRef, '$."F3"'), '') || 
   IFNULL(';' || JSON_EXTRACT(g.LibraryRef, '$."F4"'), '') || 
   IFNULL(';' || JSON_EXTRACT(g.LibraryRef, '$."F5"'), '') AS Footprint,
 GROUP_CONCAT(c.ArtikelNr, ' | ') AS Alternative,
 CAST(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(IFNULL(v.Handbuch, b.Handbuch), '($H)', x'2F7372762F766F72616B2F48616E6462756368'), '($L)', x'2F7372762F766F72616B2F4C6962'), '($P)', x'2F7372762F766F72616B2F50726F6A656B74'), '($G)', x'2F7372762F766F72616B2F476572616574'), '($D)', x'2F7372762F766F72616B2F446F6B75'), '($F)', x'2F7372762F766F72616B2F42696C646572') AS VARCHAR(255)) AS Datasheet
 FROM bauteil b
 LEFT JOIN bauteilvariante v ON (v.Bauteil_ID=b.ID)
 LEFT JOIN gehause g ON (g.ID=v.Gehause_ID)
 LEFT JOIN adr a ON (a.ID=v.Adr_ID)
 LEFT JOIN bauteilvariante c ON (c.BauteilVerwandt_ID=v.BauteilVerwandt_ID AND c.ID <> v.ID)
WHERE v.Library <> '' AND v.LibraryRef <> '' AND (v.Art<>1 OR v.Art IS NULL)
 AND b.tree_typ_ID IN (1,2,3,4)
GROUP BY b.ID, v.ID, g.ID, a.ID
;
DROP VIEW IF EXISTS `vorak_mechanik`
;
CREATE VIEW IF NOT EXISTS `vorak_mechanik` (
 ID, Description, DetailDescr, Comment, Value, MPN, Manufakturer, `Case`, SMD, Pins, Symbol, Footprint, Alternative, Datasheet) AS
 SELECT v.ID,
 b.Bezeichnung AS Description, v.Bezeichnung AS DetailDescr, v.Bemerkung AS Comment,
 IFNULL(IFNULL(IFNULL(v.BezKurz, v.Bezeichnung), v.ArtikelNr), b.Bezeichnung) AS Value,
 v.ArtikelNr AS MPN, a.Bezeichnung AS Manufakturer, g.Bezeichnung AS `Case`, IIF(g.SMD=1,'yes','no') AS SMD, g.Pins,
 v.Library || ':' || v.LibraryRef AS Symbol,
 JSON_EXTRACT(g.LibraryRef, '$."F1"') || 
   IFNULL(';' || JSON_EXTRACT(g.LibraryRef, '$."F2"'), '') || 
   IFNULL(';' || JSON_EXTRACT(g.LibraryRef, '$."F3"'), '') || 
   IFNULL(';' || JSON_EXTRACT(g.LibraryRef, '$."F4"'), '') || 
   IFNULL(';' || JSON_EXTRACT(g.LibraryRef, '$."F5"'), '') AS Footprint,
 GROUP_CONCAT(c.ArtikelNr, ' | ') AS Alternative,
 CAST(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(IFNULL(v.Handbuch, b.Handbuch), '($H)', x'2F7372762F766F72616B2F48616E6462756368'), '($L)', x'2F7372762F766F72616B2F4C6962'), '($P)', x'2F7372762F766F72616B2F50726F6A656B74'), '($G)', x'2F7372762F766F72616B2F476572616574'), '($D)', x'2F7372762F766F72616B2F446F6B75'), '($F)', x'2F7372762F766F72616B2F42696C646572') AS VARCHAR(255)) AS Datasheet
 FROM bauteil b
 LEFT JOIN bauteilvariante v ON (v.Bauteil_ID=b.ID)
 LEFT JOIN gehause g ON (g.ID=v.Gehause_ID)
 LEFT JOIN adr a ON (a.ID=v.Adr_ID)
 LEFT JOIN bauteilvariante c ON (c.BauteilVerwandt_ID=v.BauteilVerwandt_ID AND c.ID <> v.ID)
WHERE v.Library <> '' AND v.LibraryRef <> '' AND (v.Art<>1 OR v.Art IS NULL)
 AND b.tree_typ_ID IN (20)
GROUP BY b.ID, v.ID, g.ID, a.ID
;
DROP VIEW IF EXISTS `vorak_passiv`
;
CREATE VIEW IF NOT EXISTS `vorak_passiv` (
 ID, Description, DetailDescr, Comment, Value, MPN, Manufakturer, `Case`, SMD, Pins, Symbol, Footprint, Alternative, Datasheet) AS
 SELECT v.ID,
 b.Bezeichnung AS Description, v.Bezeichnung AS DetailDescr, v.Bemerkung AS Comment,
 IFNULL(IFNULL(IFNULL(v.BezKurz, v.Bezeichnung), v.ArtikelNr), b.Bezeichnung) AS Value,
 v.ArtikelNr AS MPN, a.Bezeichnung AS Manufakturer, g.Bezeichnung AS `Case`, IIF(g.SMD=1,'yes','no') AS SMD, g.Pins,
 v.Library || ':' || v.LibraryRef AS Symbol,
 JSON_EXTRACT(g.LibraryRef, '$."F1"') || 
   IFNULL(';' || JSON_EXTRACT(g.LibraryRef, '$."F2"'), '') || 
   IFNULL(';' || JSON_EXTRACT(g.LibraryRef, '$."F3"'), '') || 
   IFNULL(';' || JSON_EXTRACT(g.LibraryRef, '$."F4"'), '') || 
   IFNULL(';' || JSON_EXTRACT(g.LibraryRef, '$."F5"'), '') AS Footprint,
 GROUP_CONCAT(c.ArtikelNr, ' | ') AS Alternative,
 CAST(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(IFNULL(v.Handbuch, b.Handbuch), '($H)', x'2F7372762F766F72616B2F48616E6462756368'), '($L)', x'2F7372762F766F72616B2F4C6962'), '($P)', x'2F7372762F766F72616B2F50726F6A656B74'), '($G)', x'2F7372762F766F72616B2F476572616574'), '($D)', x'2F7372762F766F72616B2F446F6B75'), '($F)', x'2F7372762F766F72616B2F42696C646572') AS VARCHAR(255)) AS Datasheet
 FROM bauteil b
 LEFT JOIN bauteilvariante v ON (v.Bauteil_ID=b.ID)
 LEFT JOIN gehause g ON (g.ID=v.Gehause_ID)
 LEFT JOIN adr a ON (a.ID=v.Adr_ID)
 LEFT JOIN bauteilvariante c ON (c.BauteilVerwandt_ID=v.BauteilVerwandt_ID AND c.ID <> v.ID)
WHERE v.Library <> '' AND v.LibraryRef <> '' AND (v.Art<>1 OR v.Art IS NULL)
 AND b.tree_typ_ID IN (10,12,11)
GROUP BY b.ID, v.ID, g.ID, a.ID
;
