<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Form</name>
    <message>
        <source>Start Class</source>
        <translation>开始上课</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>继续上课</translation>
    </message>
    <message>
        <source>Not Begin</source>
        <translation>未开始</translation>
    </message>
    <message>
        <source>Offline Class</source>
        <translation>线下课</translation>
    </message>
    <message>
        <source>ManageClass</source>
        <translation>管理课堂</translation>
    </message>
    <message>
        <source>Class %1|   </source>
        <translation>%1班  |  </translation>
    </message>
    <message>
        <source>    Total sections: %1 </source>
        <translation>共%1课时</translation>
    </message>
    <message>
        <source>Current section: %1     </source>
        <translation>当前课时：%1     </translation>
    </message>
</context>
<context>
    <name>KvLabel</name>
    <message>
        <source>Current: %1</source>
        <translation>当前第%1课时</translation>
    </message>
    <message>
        <source>No Course is available~</source>
        <translation>这一天没有课程~</translation>
    </message>
</context>
<context>
    <name>OBSTextEdit</name>
    <message>
        <source>BackToday</source>
        <translation>回到今天</translation>
    </message>
</context>
<context>
    <name>Widget</name>
    <message>
        <source>Mon</source>
        <translation>一</translation>
    </message>
    <message>
        <source>Tue</source>
        <translation>二</translation>
    </message>
    <message>
        <source>Wed</source>
        <translation>三</translation>
    </message>
    <message>
        <source>Thu</source>
        <translation>四</translation>
    </message>
    <message>
        <source>Fri</source>
        <translation>五</translation>
    </message>
    <message>
        <source>Sat</source>
        <translation>六</translation>
    </message>
    <message>
        <source>Sun</source>
        <translation>日</translation>
    </message>
    <message>
        <source>Mon</source>
        <comment>1</comment>
        <translation>星期一</translation>
    </message>
    <message>
        <source>Tue</source>
        <comment>2</comment>
        <translation>星期二</translation>
    </message>
    <message>
        <source>Wed</source>
        <comment>3</comment>
        <translation>星期三</translation>
    </message>
    <message>
        <source>Thu</source>
        <comment>4</comment>
        <translation>星期四</translation>
    </message>
    <message>
        <source>Fri</source>
        <comment>5</comment>
        <translation>星期五</translation>
    </message>
    <message>
        <source>Sat</source>
        <comment>6</comment>
        <translation>星期六</translation>
    </message>
    <message>
        <source>Sun</source>
        <comment>7</comment>
        <translation>星期日</translation>
    </message>
    <message>
        <source>Class</source>
        <translation>节课</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>今天</translation>
    </message>
</context>
<context>
    <name>KvCourseList</name>
    <message>
        <source>LivingCourse</source>
        <translation>课程表</translation>
    </message>
    <message>
        <source>Switch account</source>
        <translation>切换账号</translation>
    </message>
    <message>
        <source>Login type</source>
        <translation>登录方式</translation>
    </message>
    <message>
        <source>Auto login</source>
        <translation>自动登录</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Submit log</source>
        <translation>提交日志</translation>
    </message>
    <message>
        <source>Sumbit</source>
        <translation>提交</translation>
    </message>
    <message>
        <source>DetectAssiatant</source>
        <translation>检测助手</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Coming soon</source>
        <translation>敬请期待</translation>
    </message>
    <message>
        <source>       FirstPage</source>
        <translation>首页</translation>
    </message>
    <message>
        <source>      MyCourse </source>
        <translation>我的课程</translation>
    </message>
    <message>
        <source>      Homework</source>
        <translation>作业</translation>
    </message>
    <message>
        <source>      Students   </source>
        <translation>学生</translation>
    </message>
    <message>
        <source>      Message   </source>
        <translation>消息</translation>
    </message>
    <message>
        <source>      Settings    </source>
        <translation>设置</translation>
    </message>
</context>
</TS>
