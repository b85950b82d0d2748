<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QuickTestSupport</name>
    <message>
        <source>unAnswered</source>
        <translation>未答</translation>
    </message>
</context>
</TS>
