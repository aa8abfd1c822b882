<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>GalleryWindow</name>
    <message>
        <source>Quarvel Gallery</source>
        <translation>Quarvel 控件库</translation>
    </message>
    <message>
        <source>New client</source>
        <translation>新客户</translation>
    </message>
    <message>
        <source>Template colours</source>
        <translation>模板颜色</translation>
    </message>
    <message>
        <source>Machine-wide settings</source>
        <translation>全机设置</translation>
    </message>
    <message>
        <source>Jane Doe</source>
        <translation>张三</translation>
    </message>
    <message>
        <source>jane@example.com</source>
        <translation>zhangsan@example.com</translation>
    </message>
    <message>
        <source>&amp;Name:</source>
        <translation>姓名(&amp;N):</translation>
    </message>
    <message>
        <source>&amp;E-mail:</source>
        <translation>电子邮件(&amp;E):</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>What is this form for?</source>
        <translation>这个表单有什么用?</translation>
    </message>
    <message>
        <source>Mark links as not visited</source>
        <translation>将链接标记为未访问</translation>
    </message>
    <message>
        <source>Letters</source>
        <translation>信函</translation>
    </message>
    <message>
        <source>Invoices</source>
        <translation>发票</translation>
    </message>
    <message>
        <source>Spreadsheets</source>
        <translation>电子表格</translation>
    </message>
    <message>
        <source>Share the templates with every user of this computer</source>
        <translation>与这台计算机的所有用户共享模板</translation>
    </message>
    <message>
        <source>Click the padlock to make changes.</source>
        <translation>点按挂锁以进行更改。</translation>
    </message>
    <message>
        <source>Locked: administrator rights are needed.</source>
        <translation>已锁定:需要管理员权限。</translation>
    </message>
    <message>
        <source>Please enter the client&apos;s name.</source>
        <translation>请输入客户姓名。</translation>
    </message>
    <message>
        <source>“%1” is not an e-mail address. Please enter one such as jane@example.com, or leave the client for later.</source>
        <translation>“%1”不是电子邮件地址。请输入类似 zhangsan@example.com 的地址,或稍后再添加此客户。</translation>
    </message>
    <message>
        <source>Saved %1.</source>
        <translation>已保存 %1。</translation>
    </message>
    <message>
        <source>The client&apos;s name and e-mail address fill the [CLIENT NAME] and [CLIENT E-MAIL] placeholders of your templates.</source>
        <translation>客户的姓名和电子邮件地址会填入模板中的 [CLIENT NAME] 和 [CLIENT E-MAIL] 占位符。</translation>
    </message>
    <message>
        <source>Click the padlock to prevent further changes.</source>
        <translation>点按挂锁以防止再次更改。</translation>
    </message>
    <message>
        <source>Unlocked: this program holds administrator rights.</source>
        <translation>已解锁:此程序持有管理员权限。</translation>
    </message>
</context>
</TS>
