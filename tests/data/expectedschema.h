/*
 * Holds the reference schema as one text block, in the exact form schemaLines() produces, so the
 * two lists can be compared line by line. Any change to an engine, collation, column type,
 * default, comment or key then shows up as a differing line.
 */
#pragma once
// The database `plantes` at schema 1.6, as schemaLines() prints it.
#include <QStringList>

namespace vd::test {

// Builds the list on each call from a raw string literal, so accented comments and the apostrophes
// inside them need no escaping. Splitting on newlines gives one entry per table, column and key
// line. The literal ends right after the last key, so there is no empty last entry.
inline QStringList expectedSchemaLines() {
  // The table lines carry create options only when the server reports some, so calendrier, histo
  // and rempotage have no row_format. "DEFAULT NULL" is printed because the server gives the
  // default of these nullable columns as the text NULL rather than SQL NULL. String defaults keep
  // their quotes, as in DEFAULT ''. COLLATE appears only where a column differs from its table, as
  // latin1_swedish_ci on calendrier.heure and titre. Comments are wrapped in quotes without
  // escaping, so an inner apostrophe shows as is.
  return QStringLiteral(R"(table calendrier InnoDB latin1_general_ci
  idcalendrier int(10) unsigned NOT NULL auto_increment
  ev_mois tinyint(1) NULL DEFAULT 0 COMMENT 'évènement du mois, la date n'est pas prise en compte'
  dat date NOT NULL DEFAULT '0000-00-00'
  heure varchar(5) NULL DEFAULT NULL COLLATE latin1_swedish_ci
  annee smallint(5) unsigned NOT NULL DEFAULT 0 COMMENT 'annee'
  mois smallint(5) unsigned NOT NULL DEFAULT 0 COMMENT 'mois'
  typ int(10) unsigned NULL DEFAULT NULL COMMENT 'Type d'évènement (catégorie type = 12) : non utilisé'
  Annul tinyint(1) unsigned NOT NULL DEFAULT 0 COMMENT 'Vrai si l'evenement est annulé'
  titre varchar(30) NOT NULL DEFAULT '' COLLATE latin1_swedish_ci
  dmodif datetime NULL DEFAULT NULL COMMENT 'date dernière modif'
  idsource int(11) NULL DEFAULT NULL
  idplante int(11) NULL DEFAULT NULL
  obs text NULL DEFAULT NULL
  key PRIMARY UNIQUE (idcalendrier) BTREE
  key ag_dat (ev_mois,dat,heure) BTREE
  key idsource (idsource) BTREE
table catculture InnoDB latin1_general_ci row_format=DYNAMIC
  idcatcult int(11) unsigned NOT NULL auto_increment
  libcat varchar(30) NOT NULL DEFAULT ''
  key PRIMARY UNIQUE (idcatcult) BTREE
  key idxcatcult (libcat) BTREE
table famille InnoDB latin1_general_ci row_format=DYNAMIC
  idfamille int(11) unsigned NOT NULL auto_increment
  lib_fam varchar(40) NOT NULL DEFAULT ''
  obs text NULL DEFAULT NULL
  key PRIMARY UNIQUE (idfamille) BTREE
  key lib_famille UNIQUE (lib_fam) BTREE
table floraison InnoDB latin1_general_ci row_format=DYNAMIC
  idflor int(11) unsigned NOT NULL auto_increment
  idplante int(11) unsigned NOT NULL DEFAULT 0
  dhampe date NOT NULL DEFAULT '0000-00-00'
  ddeb date NOT NULL DEFAULT '0000-00-00'
  dfin date NOT NULL DEFAULT '0000-00-00'
  obsflor text NULL DEFAULT NULL
  key PRIMARY UNIQUE (idflor) BTREE
  key idxflor1 (idplante,ddeb) BTREE
  key idxhampe (idplante,dhampe) BTREE
table genre InnoDB latin1_general_ci row_format=DYNAMIC
  idgenre int(11) unsigned NOT NULL auto_increment
  idfamille int(11) unsigned NOT NULL DEFAULT 0
  lib_genr varchar(40) NOT NULL DEFAULT ''
  obs text NULL DEFAULT NULL
  key PRIMARY UNIQUE (idgenre) BTREE
  key lib_genre UNIQUE (idfamille,lib_genr) BTREE
table histo InnoDB latin1_general_ci
  idhisto int(11) unsigned NOT NULL auto_increment
  idplante int(11) unsigned NOT NULL DEFAULT 0
  dhisto date NOT NULL DEFAULT '0000-00-00'
  obshisto text NULL DEFAULT NULL
  key PRIMARY UNIQUE (idhisto) BTREE
  key idxhisto (idplante,dhisto) BTREE
table image InnoDB latin1_general_ci row_format=DYNAMIC
  idimage int(11) unsigned NOT NULL auto_increment
  idplante int(11) unsigned NOT NULL DEFAULT 0
  lien text NOT NULL
  legende varchar(80) NULL DEFAULT NULL
  ordre smallint(5) unsigned NOT NULL DEFAULT 0
  key PRIMARY UNIQUE (idimage) BTREE
  key idxordre UNIQUE (idplante,ordre) BTREE
table libculture InnoDB latin1_general_ci row_format=DYNAMIC
  idlibcult int(11) unsigned NOT NULL auto_increment
  cat int(10) unsigned NOT NULL DEFAULT 0
  libcult varchar(128) NOT NULL DEFAULT ''
  key PRIMARY UNIQUE (idlibcult) BTREE
  key idxlibcat UNIQUE (cat,libcult) BTREE
table plante InnoDB latin1_general_ci row_format=DYNAMIC
  idplante int(11) unsigned NOT NULL auto_increment
  idfamille int(11) unsigned NOT NULL DEFAULT 0
  idgenre int(11) unsigned NOT NULL DEFAULT 0
  idsgenre int(11) unsigned NOT NULL DEFAULT 0
  esp varchar(80) NOT NULL DEFAULT ''
  var varchar(80) NULL DEFAULT NULL
  numpl int(11) unsigned NOT NULL DEFAULT 1
  typ char(1) NOT NULL DEFAULT ''
  dacq date NULL DEFAULT NULL
  idprod int(10) unsigned NULL DEFAULT NULL
  parents varchar(80) NULL DEFAULT NULL
  habit text NULL DEFAULT NULL
  tplante varchar(15) NULL DEFAULT NULL
  tfleur varchar(15) NULL DEFAULT NULL
  epflor varchar(30) NULL DEFAULT NULL
  parf varchar(30) NULL DEFAULT NULL
  stk tinyint(1) NULL DEFAULT 0
  datsep date NULL DEFAULT NULL
  raisonsep int(10) unsigned NULL DEFAULT NULL
  prixsep double NULL DEFAULT NULL
  causesep varchar(40) NULL DEFAULT NULL
  repos varchar(30) NULL DEFAULT NULL
  tempr int(10) unsigned NULL DEFAULT NULL
  tempa int(10) unsigned NULL DEFAULT NULL
  lumr int(10) unsigned NULL DEFAULT NULL
  luma int(10) unsigned NULL DEFAULT NULL
  airr int(10) unsigned NULL DEFAULT NULL
  aira int(10) unsigned NULL DEFAULT NULL
  hygror int(10) unsigned NULL DEFAULT NULL
  hygroa int(10) unsigned NULL DEFAULT NULL
  arrosr int(10) unsigned NULL DEFAULT NULL
  arrosa int(10) unsigned NULL DEFAULT NULL
  engr int(10) unsigned NULL DEFAULT NULL
  enga int(10) unsigned NULL DEFAULT NULL
  support int(10) unsigned NULL DEFAULT NULL
  intrempot smallint(5) unsigned NULL DEFAULT NULL
  prix double NULL DEFAULT NULL
  unit_plante char(3) NULL DEFAULT NULL
  unit_fleur char(3) NULL DEFAULT NULL
  temp_mini double NULL DEFAULT NULL
  empl int(11) NULL DEFAULT NULL
  obspl text NULL DEFAULT NULL
  obscult text NULL DEFAULT NULL
  key PRIMARY UNIQUE (idplante) BTREE
  key idxfamille (idfamille,idgenre,idsgenre,esp,var) BTREE
  key idxgenre (idgenre,idsgenre,esp) BTREE
  key idxprod (idprod,idfamille,idgenre,idsgenre,esp) BTREE
  key lib_esp UNIQUE (idsgenre,esp,var,numpl) BTREE
table product InnoDB latin1_general_ci row_format=DYNAMIC
  idprod int(11) unsigned NOT NULL auto_increment
  nom varchar(30) NOT NULL DEFAULT ''
  ad varchar(30) NULL DEFAULT NULL
  ad2 varchar(30) NULL DEFAULT NULL
  cp varchar(5) NULL DEFAULT NULL
  ville varchar(30) NULL DEFAULT NULL
  pays varchar(30) NULL DEFAULT NULL
  tel varchar(15) NULL DEFAULT NULL
  fax varchar(15) NULL DEFAULT NULL
  email varchar(128) NULL DEFAULT NULL
  www varchar(128) NULL DEFAULT NULL
  obs text NULL DEFAULT NULL
  key PRIMARY UNIQUE (idprod) BTREE
table rempotage InnoDB latin1_general_ci
  idrempot int(11) unsigned NOT NULL auto_increment
  idplante int(11) NOT NULL DEFAULT 0
  drempot date NOT NULL DEFAULT '0000-00-00'
  obsrempot text NULL DEFAULT NULL
  key PRIMARY UNIQUE (idrempot) BTREE
  key idxrempot (idplante,drempot) BTREE
table sousgenre InnoDB latin1_general_ci row_format=DYNAMIC
  idsgenre int(11) unsigned NOT NULL auto_increment
  idfamille int(11) unsigned NOT NULL DEFAULT 0
  idgenre int(11) unsigned NOT NULL DEFAULT 0
  lib_sg varchar(40) NOT NULL DEFAULT ''
  obs text NULL DEFAULT NULL
  key PRIMARY UNIQUE (idsgenre) BTREE
  key lib_sgenre UNIQUE (idfamille,idgenre,lib_sg) BTREE
table synonyme InnoDB latin1_general_ci row_format=DYNAMIC
  idsynonyme int(11) unsigned NOT NULL auto_increment
  idfamille int(11) unsigned NOT NULL DEFAULT 0
  idgenre int(11) unsigned NOT NULL DEFAULT 0
  idsgenre int(11) unsigned NOT NULL DEFAULT 0
  idplante int(11) unsigned NOT NULL DEFAULT 0
  esp varchar(80) NOT NULL DEFAULT ''
  var varchar(80) NULL DEFAULT NULL
  act tinyint(1) NULL DEFAULT 0
  key PRIMARY UNIQUE (idsynonyme) BTREE
  key idxidplante (idplante,act) BTREE
  key idxsynomyme UNIQUE (idfamille,idgenre,idsgenre,esp,var,act,idsynonyme) BTREE)")
      .split('\n');
}

}  // namespace vd::test
