CREATE OR REPLACE VIEW `AltiumView` (
  `ID`, `Part Number`, `Part Name`, `Library Path`, `Library Ref`,
  `Footprint Path`, `Footprint Ref`,
  `Footprint Ref 2`,
  `Footprint Ref 3`,
  `Footprint Ref 4`,
  `Description`, `In Stock`,
  `Comment`, `Wert`, `Manufacturer 1`, `Manufacturer Part Number 1`,
  `ComponentLink1Description`, `ComponentLink1URL`, `ComponentLink2Description`, `ComponentLink2URL`,
  `RoHS`, `Alternative`,
  `Case/Package`, `Number of Pins`, `Weight`, `Price`,
  `TD Spannung [V]`,
  `TD Tol [%]`
) AS
SELECT
  CAST(v.ID AS VARCHAR(255)), CAST(v.ID AS VARCHAR(255)) AS `Part Number`,
  CAST(IF(v.Bezeichnung IS NULL OR v.Bezeichnung='', b.Bezeichnung, CONCAT(b.Bezeichnung, ' | ', v.Bezeichnung)) AS VARCHAR(255)) AS PartName,
  CAST(v.Library AS VARCHAR(255)), CAST(v.LibraryRef AS VARCHAR(255)), CAST(g.Library AS VARCHAR(255)) AS Footprint,
  CAST(IF(g.LibraryRef IS NULL OR g.LibraryRef='', g.Bezeichnung, JSON_UNQUOTE(JSON_EXTRACT(g.LibraryRef, '$."F1"'))) AS VARCHAR(255)) AS FootprintRef,
  CAST(JSON_UNQUOTE(JSON_EXTRACT(g.LibraryRef, '$."F2"')) AS VARCHAR(255)) AS FootprintRef2,
  CAST(JSON_UNQUOTE(JSON_EXTRACT(g.LibraryRef, '$."F3"')) AS VARCHAR(255)) AS FootprintRef3,
  CAST(JSON_UNQUOTE(JSON_EXTRACT(g.LibraryRef, '$."F4"')) AS VARCHAR(255)) AS FootprintRef4,
  CAST(v.Bemerkung AS VARCHAR(255)) AS Description, CAST((SELECT SUM(k.Menge) FROM bauteilkiste k WHERE k.BauteilVariante_ID = v.ID) AS VARCHAR(255)) AS InStock,
  CAST(v.BezKurz AS VARCHAR(255)) AS `Comment`, CAST(v.BezKurz AS VARCHAR(255)) AS `Wert`, CAST(a.Bezeichnung AS VARCHAR(255)) AS Manufacturer1, CAST(v.ArtikelNr AS VARCHAR(255)) AS ManufacturerPartNr1,
  CAST(SUBSTRING_INDEX(SUBSTRING_INDEX(IFNULL(b.Handbuch, IFNULL(v.Handbuch, '')), '/', -1), '\\', -1) AS VARCHAR(255)) AS Link1Desc,
  CAST(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(IFNULL(b.Handbuch, IFNULL(v.Handbuch, '')), '($H)', x'2F7372762F766F72616B2F48616E6462756368'), '($L)', x'2F7372762F766F72616B2F4C6962'), '($P)', x'2F7372762F766F72616B2F50726F6A656B74'), '($G)', x'2F7372762F766F72616B2F476572616574'), '($D)', x'2F7372762F766F72616B2F446F6B75'), '($F)', x'2F7372762F766F72616B2F42696C646572') AS VARCHAR(255)) AS Link1URL,
  CAST(SUBSTRING_INDEX(SUBSTRING_INDEX(IFNULL(v.Handbuch, ''), '/', -1), '\\', -1) AS VARCHAR(255)) AS Link2Desc,
  CAST(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(IFNULL(v.Handbuch, ''), '($H)', x'2F7372762F766F72616B2F48616E6462756368'), '($L)', x'2F7372762F766F72616B2F4C6962'), '($P)', x'2F7372762F766F72616B2F50726F6A656B74'), '($G)', x'2F7372762F766F72616B2F476572616574'), '($D)', x'2F7372762F766F72616B2F446F6B75'), '($F)', x'2F7372762F766F72616B2F42696C646572') AS VARCHAR(255)) AS Link2URL,
  CAST(CASE
    WHEN v.RoHS=1 THEN 'Yes'
    WHEN v.RoHS=2 THEN 'Yes-X'
    WHEN v.RoHS=3 THEN 'No'
    WHEN v.RoHS=4 THEN 'NV'
    ELSE ''
  END AS VARCHAR(255)) AS RoHS,
  CAST(GROUP_CONCAT(DISTINCT c.Bezeichnung SEPARATOR ' | ') AS VARCHAR(255)) AS `Alternative`,
  CAST(g.Bezeichnung AS VARCHAR(255)) AS `Case/Package`, CAST(g.Pins AS VARCHAR(255)), CAST(v.Gewicht AS VARCHAR(255)),
  CAST(v.EPreis AS VARCHAR(255)),
  CAST(JSON_UNQUOTE(JSON_EXTRACT(v.TecData, '$."Spannung [V]"')) AS VARCHAR(255)) AS `TD_Spannung [V]`,
  CAST(JSON_UNQUOTE(JSON_EXTRACT(v.TecData, '$."Tol [%]"')) AS VARCHAR(255)) AS `TD_Tol [%]`
FROM bauteilvariante v
LEFT JOIN bauteil b ON (b.ID = v.Bauteil_ID)
LEFT JOIN gehause g ON (g.ID = v.Gehause_ID)
LEFT JOIN adr a ON (a.ID = v.Adr_ID)
LEFT JOIN bauteilvariante c ON (c.BauteilVerwandt_ID=v.BauteilVerwandt_ID AND c.ID<>v.ID)
GROUP BY v.ID, g.ID, b.ID, a.Bezeichnung
