-- Database plantes, schema 1.6, with the rows every new database starts with.

CREATE TABLE `famille` (
  `idfamille` int(11) unsigned NOT NULL AUTO_INCREMENT,
  `lib_fam` varchar(40) NOT NULL DEFAULT '',
  `obs` text DEFAULT NULL,
  PRIMARY KEY (`idfamille`),
  UNIQUE KEY `lib_famille` (`lib_fam`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci ROW_FORMAT=DYNAMIC;

CREATE TABLE `genre` (
  `idgenre` int(11) unsigned NOT NULL AUTO_INCREMENT,
  `idfamille` int(11) unsigned NOT NULL DEFAULT 0,
  `lib_genr` varchar(40) NOT NULL DEFAULT '',
  `obs` text DEFAULT NULL,
  PRIMARY KEY (`idgenre`),
  UNIQUE KEY `lib_genre` (`idfamille`, `lib_genr`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci ROW_FORMAT=DYNAMIC;

CREATE TABLE `sousgenre` (
  `idsgenre` int(11) unsigned NOT NULL AUTO_INCREMENT,
  `idfamille` int(11) unsigned NOT NULL DEFAULT 0,
  `idgenre` int(11) unsigned NOT NULL DEFAULT 0,
  `lib_sg` varchar(40) NOT NULL DEFAULT '',
  `obs` text DEFAULT NULL,
  PRIMARY KEY (`idsgenre`),
  UNIQUE KEY `lib_sgenre` (`idfamille`, `idgenre`, `lib_sg`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci ROW_FORMAT=DYNAMIC;

CREATE TABLE `plante` (
  `idplante` int(11) unsigned NOT NULL AUTO_INCREMENT,
  `idfamille` int(11) unsigned NOT NULL DEFAULT 0,
  `idgenre` int(11) unsigned NOT NULL DEFAULT 0,
  `idsgenre` int(11) unsigned NOT NULL DEFAULT 0,
  `esp` varchar(80) NOT NULL DEFAULT '',
  `var` varchar(80) DEFAULT NULL,
  `numpl` int(11) unsigned NOT NULL DEFAULT 1,
  `typ` char(1) NOT NULL DEFAULT '',
  `dacq` date DEFAULT NULL,
  `idprod` int(10) unsigned DEFAULT NULL,
  `parents` varchar(80) DEFAULT NULL,
  `habit` text DEFAULT NULL,
  `tplante` varchar(15) DEFAULT NULL,
  `tfleur` varchar(15) DEFAULT NULL,
  `epflor` varchar(30) DEFAULT NULL,
  `parf` varchar(30) DEFAULT NULL,
  `stk` tinyint(1) DEFAULT 0,
  `datsep` date DEFAULT NULL,
  `raisonsep` int(10) unsigned DEFAULT NULL,
  `prixsep` double DEFAULT NULL,
  `causesep` varchar(40) DEFAULT NULL,
  `repos` varchar(30) DEFAULT NULL,
  `tempr` int(10) unsigned DEFAULT NULL,
  `tempa` int(10) unsigned DEFAULT NULL,
  `lumr` int(10) unsigned DEFAULT NULL,
  `luma` int(10) unsigned DEFAULT NULL,
  `airr` int(10) unsigned DEFAULT NULL,
  `aira` int(10) unsigned DEFAULT NULL,
  `hygror` int(10) unsigned DEFAULT NULL,
  `hygroa` int(10) unsigned DEFAULT NULL,
  `arrosr` int(10) unsigned DEFAULT NULL,
  `arrosa` int(10) unsigned DEFAULT NULL,
  `engr` int(10) unsigned DEFAULT NULL,
  `enga` int(10) unsigned DEFAULT NULL,
  `support` int(10) unsigned DEFAULT NULL,
  `intrempot` smallint(5) unsigned DEFAULT NULL,
  `prix` double DEFAULT NULL,
  `unit_plante` char(3) DEFAULT NULL,
  `unit_fleur` char(3) DEFAULT NULL,
  `temp_mini` double DEFAULT NULL,
  `empl` int(11) DEFAULT NULL,
  `obspl` text DEFAULT NULL,
  `obscult` text DEFAULT NULL,
  PRIMARY KEY (`idplante`),
  UNIQUE KEY `lib_esp` (`idsgenre`, `esp`, `var`, `numpl`),
  KEY `idxfamille` (`idfamille`, `idgenre`, `idsgenre`, `esp`, `var`),
  KEY `idxgenre` (`idgenre`, `idsgenre`, `esp`),
  KEY `idxprod` (`idprod`, `idfamille`, `idgenre`, `idsgenre`, `esp`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci ROW_FORMAT=DYNAMIC;

CREATE TABLE `synonyme` (
  `idsynonyme` int(11) unsigned NOT NULL AUTO_INCREMENT,
  `idfamille` int(11) unsigned NOT NULL DEFAULT 0,
  `idgenre` int(11) unsigned NOT NULL DEFAULT 0,
  `idsgenre` int(11) unsigned NOT NULL DEFAULT 0,
  `idplante` int(11) unsigned NOT NULL DEFAULT 0,
  `esp` varchar(80) NOT NULL DEFAULT '',
  `var` varchar(80) DEFAULT NULL,
  `act` tinyint(1) DEFAULT 0,
  PRIMARY KEY (`idsynonyme`),
  UNIQUE KEY `idxsynomyme` (`idfamille`, `idgenre`, `idsgenre`, `esp`, `var`, `act`, `idsynonyme`),
  KEY `idxidplante` (`idplante`, `act`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci ROW_FORMAT=DYNAMIC;

CREATE TABLE `image` (
  `idimage` int(11) unsigned NOT NULL AUTO_INCREMENT,
  `idplante` int(11) unsigned NOT NULL DEFAULT 0,
  `lien` text NOT NULL,
  `legende` varchar(80) DEFAULT NULL,
  `ordre` smallint(5) unsigned NOT NULL DEFAULT 0,
  PRIMARY KEY (`idimage`),
  UNIQUE KEY `idxordre` (`idplante`, `ordre`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci ROW_FORMAT=DYNAMIC;

CREATE TABLE `floraison` (
  `idflor` int(11) unsigned NOT NULL AUTO_INCREMENT,
  `idplante` int(11) unsigned NOT NULL DEFAULT 0,
  `dhampe` date NOT NULL DEFAULT '0000-00-00',
  `ddeb` date NOT NULL DEFAULT '0000-00-00',
  `dfin` date NOT NULL DEFAULT '0000-00-00',
  `obsflor` text DEFAULT NULL,
  PRIMARY KEY (`idflor`),
  KEY `idxflor1` (`idplante`, `ddeb`),
  KEY `idxhampe` (`idplante`, `dhampe`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci ROW_FORMAT=DYNAMIC;

CREATE TABLE `rempotage` (
  `idrempot` int(11) unsigned NOT NULL AUTO_INCREMENT,
  `idplante` int(11) NOT NULL DEFAULT 0,
  `drempot` date NOT NULL DEFAULT '0000-00-00',
  `obsrempot` text DEFAULT NULL,
  PRIMARY KEY (`idrempot`),
  KEY `idxrempot` (`idplante`, `drempot`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `histo` (
  `idhisto` int(11) unsigned NOT NULL AUTO_INCREMENT,
  `idplante` int(11) unsigned NOT NULL DEFAULT 0,
  `dhisto` date NOT NULL DEFAULT '0000-00-00',
  `obshisto` text DEFAULT NULL,
  PRIMARY KEY (`idhisto`),
  KEY `idxhisto` (`idplante`, `dhisto`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `product` (
  `idprod` int(11) unsigned NOT NULL AUTO_INCREMENT,
  `nom` varchar(30) NOT NULL DEFAULT '',
  `ad` varchar(30) DEFAULT NULL,
  `ad2` varchar(30) DEFAULT NULL,
  `cp` varchar(5) DEFAULT NULL,
  `ville` varchar(30) DEFAULT NULL,
  `pays` varchar(30) DEFAULT NULL,
  `tel` varchar(15) DEFAULT NULL,
  `fax` varchar(15) DEFAULT NULL,
  `email` varchar(128) DEFAULT NULL,
  `www` varchar(128) DEFAULT NULL,
  `obs` text DEFAULT NULL,
  PRIMARY KEY (`idprod`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci ROW_FORMAT=DYNAMIC;

CREATE TABLE `catculture` (
  `idcatcult` int(11) unsigned NOT NULL AUTO_INCREMENT,
  `libcat` varchar(30) NOT NULL DEFAULT '',
  PRIMARY KEY (`idcatcult`),
  KEY `idxcatcult` (`libcat`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci ROW_FORMAT=DYNAMIC;

CREATE TABLE `libculture` (
  `idlibcult` int(11) unsigned NOT NULL AUTO_INCREMENT,
  `cat` int(10) unsigned NOT NULL DEFAULT 0,
  `libcult` varchar(128) NOT NULL DEFAULT '',
  PRIMARY KEY (`idlibcult`),
  UNIQUE KEY `idxlibcat` (`cat`, `libcult`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci ROW_FORMAT=DYNAMIC;

CREATE TABLE `calendrier` (
  `idcalendrier` int(10) unsigned NOT NULL AUTO_INCREMENT,
  `ev_mois` tinyint(1) DEFAULT 0 COMMENT 'évènement du mois, la date n''est pas prise en compte',
  `dat` date NOT NULL DEFAULT '0000-00-00',
  `heure` varchar(5) CHARACTER SET latin1 DEFAULT NULL,
  `annee` smallint(5) unsigned NOT NULL DEFAULT 0 COMMENT 'annee',
  `mois` smallint(5) unsigned NOT NULL DEFAULT 0 COMMENT 'mois',
  `typ` int(10) unsigned DEFAULT NULL COMMENT 'Type d''évènement (catégorie type = 12) : non utilisé',
  `Annul` tinyint(1) unsigned NOT NULL DEFAULT 0 COMMENT 'Vrai si l''evenement est annulé',
  `titre` varchar(30) CHARACTER SET latin1 NOT NULL DEFAULT '',
  `dmodif` datetime DEFAULT NULL COMMENT 'date dernière modif',
  `idsource` int(11) DEFAULT NULL,
  `idplante` int(11) DEFAULT NULL,
  `obs` text DEFAULT NULL,
  PRIMARY KEY (`idcalendrier`),
  KEY `ag_dat` (`ev_mois`, `dat`, `heure`) USING BTREE,
  KEY `idsource` (`idsource`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

INSERT INTO `catculture` (`idcatcult`, `libcat`) VALUES
  (1, 'Lumière'), (2, 'Température'), (3, 'Hygrométrie'), (4, 'Arrosage'),
  (5, 'Aération'), (6, 'Support'), (7, 'Engrais'), (8, 'Emplacement');

INSERT INTO `libculture` (`idlibcult`, `cat`, `libcult`) VALUES
  (2, 1, 'Plein soleil'),
  (3, 1, 'Forte luminosité sans soleil direct'),
  (5, 1, 'Ombre légère'),
  (7, 1, 'Ombre'),
  (8, 2, 'Tempérée'),
  (9, 2, 'Froide'),
  (10, 2, 'Tempérée froide'),
  (11, 2, 'Tempérée chaude'),
  (12, 2, 'Chaude'),
  (13, 3, 'Modérée'),
  (14, 3, 'Faible'),
  (15, 3, 'Forte'),
  (16, 4, 'Laisser sécher entre arrosage'),
  (17, 4, 'Compost toujours humide'),
  (26, 4, 'Espacé'),
  (18, 5, 'Normale'),
  (19, 5, 'Forte'),
  (20, 6, 'Ecorce + Sphaigne'),
  (21, 6, 'Montée'),
  (24, 6, 'Ecorce'),
  (25, 6, 'Sphaigne'),
  (22, 7, 'Très dilué'),
  (23, 7, 'A chaque arrosage');

INSERT INTO `product` (`idprod`, `nom`, `www`) VALUES
  (1, 'Echange', 'www.verdisca.fr'),
  (2, 'Offert', NULL),
  (3, 'Jardinerie', NULL),
  (4, 'Provenance inconnue', NULL);
