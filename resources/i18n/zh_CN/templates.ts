<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>EquationTemplateEditorDialog</name>
    <message>
        <source>Please input equation name ...</source>
        <translation>请输入公式名称...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>修改</translation>
    </message>
</context>
<context>
    <name>EquationTemplateGroupEditorDialog</name>
    <message>
        <source>Add Formula Template Group</source>
        <translation>添加公式模板分组</translation>
    </message>
    <message>
        <source>Modify Formula Template Group</source>
        <translation>修改公式模板分组</translation>
    </message>
    <message>
        <source>Please input equation group name ...</source>
        <translation>请输入公式分组名称...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>修改</translation>
    </message>
</context>
<context>
    <name>EquationTemplatePanel</name>
    <message>
        <source>No formula templates</source>
        <translation>暂无公式模板</translation>
    </message>
    <message>
        <source>No matching templates</source>
        <translation>没有匹配的模板</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>修改</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
</context>
<context>
    <name>TemplateGroupCollectionView</name>
    <message>
        <source>Add Group</source>
        <translation>添加分组</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>修改</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
</context>
<context>
    <name>TemplateAddButton</name>
    <message>
        <source>Add formula template</source>
        <translation>添加公式模板</translation>
    </message>
</context>
<context>
    <name>EquationTemplateStore</name>
    <message>
        <source>The template database %1 could not be imported: %2</source>
        <translation>模板数据库 %1 无法导入：%2</translation>
    </message>
    <message>
        <source>The template database %1 is damaged (%2) and could not be moved aside.</source>
        <translation>模板数据库 %1 已损坏（%2），且无法移到一旁保存。</translation>
    </message>
    <message>
        <source>The template database was damaged (%1). It was kept as %2 and a new one was started.</source>
        <translation>模板数据库已损坏（%1）。原文件已保存为 %2，并已新建模板数据库。</translation>
    </message>
    <message>
        <source>The template database %1 comes from a newer release (%2); it was left unchanged.</source>
        <translation>模板数据库 %1 来自更新的版本（%2），未作任何改动。</translation>
    </message>
    <message>
        <source>The template database %1 has tables of another shape (%2); it was left unchanged.</source>
        <translation>模板数据库 %1 的表结构不同（%2），未作任何改动。</translation>
    </message>
    <message>
        <source>The template database %1 could not be opened (%2).</source>
        <translation>无法打开模板数据库 %1（%2）。</translation>
    </message>
    <message>
        <source>The template database %1 could not be opened.</source>
        <translation>无法打开模板数据库 %1。</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>No formula template group selected</source>
        <translation>未选择公式模板分组</translation>
    </message>
    <message>
        <source>Formula Image is empty</source>
        <translation>公式图片为空</translation>
    </message>
    <message>
        <source>Failed to save formula template</source>
        <translation>保存公式模板失败</translation>
    </message>
    <message>
        <source>Failed to save formula template group</source>
        <translation>保存公式模板分组失败</translation>
    </message>
    <message>
        <source>A formula template group of this name already exists</source>
        <translation>已存在同名的公式模板分组</translation>
    </message>
    <message>
        <source>The render service is not available.</source>
        <translation>渲染服务不可用。</translation>
    </message>
</context>
<context>
    <name>TemplateGroupListView</name>
    <message>
        <source>No results</source>
        <translation>无结果</translation>
    </message>
</context>
</TS>
