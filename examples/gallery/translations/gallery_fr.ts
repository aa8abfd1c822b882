<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>GalleryWindow</name>
    <message>
        <source>Quarvel Gallery</source>
        <translation>Galerie Quarvel</translation>
    </message>
    <message>
        <source>New client</source>
        <translation>Nouveau client</translation>
    </message>
    <message>
        <source>Template colours</source>
        <translation>Couleurs des modèles</translation>
    </message>
    <message>
        <source>Machine-wide settings</source>
        <translation>Réglages de l’ordinateur</translation>
    </message>
    <message>
        <source>Jane Doe</source>
        <translation>Marie Dupont</translation>
    </message>
    <message>
        <source>jane@example.com</source>
        <translation>marie@example.com</translation>
    </message>
    <message>
        <source>&amp;Name:</source>
        <translation>&amp;Nom&#xa0;:</translation>
    </message>
    <message>
        <source>&amp;E-mail:</source>
        <translation>&amp;Courriel&#xa0;:</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Enregistrer</translation>
    </message>
    <message>
        <source>What is this form for?</source>
        <translation>À quoi sert ce formulaire&#xa0;?</translation>
    </message>
    <message>
        <source>Mark links as not visited</source>
        <translation>Marquer les liens comme non visités</translation>
    </message>
    <message>
        <source>Letters</source>
        <translation>Lettres</translation>
    </message>
    <message>
        <source>Invoices</source>
        <translation>Factures</translation>
    </message>
    <message>
        <source>Spreadsheets</source>
        <translation>Tableurs</translation>
    </message>
    <message>
        <source>Share the templates with every user of this computer</source>
        <translation>Partager les modèles avec tous les utilisateurs de cet ordinateur</translation>
    </message>
    <message>
        <source>Click the padlock to make changes.</source>
        <translation>Cliquez sur le cadenas pour apporter des modifications.</translation>
    </message>
    <message>
        <source>Locked: administrator rights are needed.</source>
        <translation>Verrouillé&#xa0;: les droits d’administrateur sont nécessaires.</translation>
    </message>
    <message>
        <source>Please enter the client&apos;s name.</source>
        <translation>Veuillez saisir le nom du client.</translation>
    </message>
    <message>
        <source>“%1” is not an e-mail address. Please enter one such as jane@example.com, or leave the client for later.</source>
        <translation>«&#xa0;%1&#xa0;» n’est pas une adresse électronique. Veuillez en saisir une comme marie@example.com, ou laisser ce client pour plus tard.</translation>
    </message>
    <message>
        <source>Saved %1.</source>
        <translation>%1 enregistré.</translation>
    </message>
    <message>
        <source>The client&apos;s name and e-mail address fill the [CLIENT NAME] and [CLIENT E-MAIL] placeholders of your templates.</source>
        <translation>Le nom et l’adresse électronique du client remplissent les champs [CLIENT NAME] et [CLIENT E-MAIL] de vos modèles.</translation>
    </message>
    <message>
        <source>Click the padlock to prevent further changes.</source>
        <translation>Cliquez sur le cadenas pour empêcher d’autres modifications.</translation>
    </message>
    <message>
        <source>Unlocked: this program holds administrator rights.</source>
        <translation>Déverrouillé&#xa0;: ce programme détient les droits d’administrateur.</translation>
    </message>
</context>
</TS>
