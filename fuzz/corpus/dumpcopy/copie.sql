-- Verdisca : copie de la base de données plantes

CREATE TABLE `calendrier` (
  `id` int(10) unsigned NOT NULL AUTO_INCREMENT,
  `ev` tinyint(1) DEFAULT 0 COMMENT 'la date n''est pas prise',
  `d` timestamp NOT NULL DEFAULT current_timestamp() ON UPDATE current_timestamp(),
  PRIMARY KEY (`id`),
  KEY `k` (`ev`,`d`) USING BTREE
) ENGINE=InnoDB AUTO_INCREMENT=7 DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

INSERT INTO `calendrier` VALUES
(1,-2,'2024-02-29 13:45:07'),(2,1.5e-3,'l\'œil \\ \0 ; -- #'),(3,NULL,0x00ff);
