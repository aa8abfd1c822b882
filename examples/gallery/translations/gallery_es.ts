<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>GalleryWindow</name>
    <message>
        <source>Quarvel Gallery</source>
        <translation>Galería de Quarvel</translation>
    </message>
    <message>
        <source>New client</source>
        <translation>Nuevo cliente</translation>
    </message>
    <message>
        <source>Template colours</source>
        <translation>Colores de las plantillas</translation>
    </message>
    <message>
        <source>Machine-wide settings</source>
        <translation>Ajustes de todo el equipo</translation>
    </message>
    <message>
        <source>Jane Doe</source>
        <translation>María García</translation>
    </message>
    <message>
        <source>jane@example.com</source>
        <translation>maria@example.com</translation>
    </message>
    <message>
        <source>&amp;Name:</source>
        <translation>&amp;Nombre:</translation>
    </message>
    <message>
        <source>&amp;E-mail:</source>
        <translation>&amp;Correo electrónico:</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Guardar</translation>
    </message>
    <message>
        <source>What is this form for?</source>
        <translation>¿Para qué sirve este formulario?</translation>
    </message>
    <message>
        <source>Mark links as not visited</source>
        <translation>Marcar los enlaces como no visitados</translation>
    </message>
    <message>
        <source>Letters</source>
        <translation>Cartas</translation>
    </message>
    <message>
        <source>Invoices</source>
        <translation>Facturas</translation>
    </message>
    <message>
        <source>Spreadsheets</source>
        <translation>Hojas de cálculo</translation>
    </message>
    <message>
        <source>Share the templates with every user of this computer</source>
        <translation>Compartir las plantillas con todos los usuarios de este equipo</translation>
    </message>
    <message>
        <source>Click the padlock to make changes.</source>
        <translation>Haga clic en el candado para realizar cambios.</translation>
    </message>
    <message>
        <source>Locked: administrator rights are needed.</source>
        <translation>Bloqueado: se necesitan derechos de administrador.</translation>
    </message>
    <message>
        <source>Please enter the client&apos;s name.</source>
        <translation>Escriba el nombre del cliente.</translation>
    </message>
    <message>
        <source>“%1” is not an e-mail address. Please enter one such as jane@example.com, or leave the client for later.</source>
        <translation>«%1» no es una dirección de correo electrónico. Escriba una como maria@example.com, o deje el cliente para más tarde.</translation>
    </message>
    <message>
        <source>Saved %1.</source>
        <translation>%1 guardado.</translation>
    </message>
    <message>
        <source>The client&apos;s name and e-mail address fill the [CLIENT NAME] and [CLIENT E-MAIL] placeholders of your templates.</source>
        <translation>El nombre y la dirección de correo del cliente rellenan los campos [CLIENT NAME] y [CLIENT E-MAIL] de sus plantillas.</translation>
    </message>
    <message>
        <source>Click the padlock to prevent further changes.</source>
        <translation>Haga clic en el candado para impedir más cambios.</translation>
    </message>
    <message>
        <source>Unlocked: this program holds administrator rights.</source>
        <translation>Desbloqueado: este programa tiene derechos de administrador.</translation>
    </message>
</context>
</TS>
