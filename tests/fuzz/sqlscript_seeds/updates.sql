UPDATE bauteil SET Bezeichnung = 'a;b' WHERE ID = 1; -- Notiz; hier
UPDATE bauteil SET Menge = 2 /* ; */ WHERE ID = 2;
